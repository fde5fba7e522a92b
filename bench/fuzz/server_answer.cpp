// Fuzzes how the client reads a server answer: the body as a JSON object,
// every typed reader on every key (nested objects included), and the live
// client merging it as a start answer, a leaderboard answer and a duel.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "bench/fuzz/FuzzSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/core/GameManager.h"
#include "game/online/ServerManager.h"

#include "game/online/DictionaryExtension.h"
#include "game/online/WebRequestExtension.h"

namespace {

void ReadAll(const nlohmann::json& map, int depth) {
    using qx::DictionaryExtension;
    if (!map.is_object() || depth > 8) return;
    for (const auto& [key, value] : map.items()) {
        (void)DictionaryExtension::GetValue(map, key, nullptr);
        (void)DictionaryExtension::GetInt(map, key, 0);
        (void)DictionaryExtension::GetLong(map, key, 0);
        (void)DictionaryExtension::GetFloat(map, key, 0);
        (void)DictionaryExtension::GetBoolean(map, key, false);
        (void)DictionaryExtension::GetString(map, key, "");
        (void)DictionaryExtension::GetIntArray(map, key);
        (void)DictionaryExtension::GetStringArray(map, key);
        if (value.is_object()) ReadAll(value, depth + 1);
        if (value.is_array())
            for (const auto& e : value) ReadAll(e, depth + 1);
    }
}

// Kept to the end of the process: objects in its scenes outlive other statics.
qe::Engine* g_engine = nullptr;
qx::ServerManager* g_client = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qxfuzz::Init();
    g_engine = new qe::Engine();
    // No server is configured: downloads of offered ghosts fail at once.
    g_client = qe::GameObject::Create("ServerManager")->AddComponent<qx::ServerManager>();
    qx::GameManager::m();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto answer = qx::WebRequestExtension::ParseObject(data, size);
    if (!answer) return 0;
    if (!answer->is_object()) std::abort();
    ReadAll(*answer, 0);

    g_client->ParseResponse(answer);
    if (auto board = g_client->ParseLeaderboard(*answer)) {
        qxfuzz::Check(board->status == qx::Leaderboard::Status::Ready && board->rows.has_value());
        g_client->CacheLoaderboard(board);
    }
    if (answer->contains("duel") && (*answer)["duel"].is_object()) {
        int calls = 0;
        g_client->ParseDuel((*answer)["duel"], [&calls](std::optional<qx::Duel>) { ++calls; });
        qxfuzz::Check(calls == 1);
    }
    return 0;
}
