// The game server's reading of request bodies: JSON bodies with typed
// readers, scores, vehicles, GUIDs and invitation links. Whatever arrives,
// the readers either give values or refuse with a 400-class error.
#include <httplib.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "server/http/HttpError.h"
#include "server/http/Identity.h"
#include "server/http/JsonBody.h"
#include "server/rules/InputRules.h"
#include "server/rules/InviteCode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    httplib::Request request;
    request.body.assign(reinterpret_cast<const char*>(data), size);
    try {
        qxs::JsonBody body = qxs::JsonBody::Parse(request, 64 * 1024);
        body.String("uuid");
        body.Int("distance");
        body.Number("time");
        body.Bool("completed");
        body.IntArray("upgrades");
        qxs::JsonBody state = body.Object("state");
        qxs::InputRules::ReadVehicles(state.json().value("vehicles", nlohmann::json()));
        nlohmann::json scores = state.Object("scores").json();
        for (auto& [level, value] : scores.items()) qxs::InputRules::ReadScore(level, value);
        std::string text = body.String("url");
        qxs::InviteCode::FromLink(text);
        std::string guid = qxs::Identity::NormalGuid(text);
        if (!guid.empty() && guid.size() != 36) std::abort();
        qxs::InputRules::IsNick(body.String("name"));
    } catch (const qxs::HttpError& e) {
        if (e.status != 400 && e.status != 413) std::abort();
    }
    return 0;
}
