/*
 * Registers HTTP routes on an httplib server and turns what a handler returns or throws into the
 * response. A JSON handler passes through Wrap, Guard and SendJson; a raw handler fills in the
 * response itself and shares only Guard. Patterns get the API base path in front, except in GetRaw
 * and in Get with api set to false.
 */
#include "server/http/Router.h"

#include <httplib.h>

#include "engine/core/Log.h"
#include "server/http/HttpError.h"
#include "server/storage/StorageError.h"

namespace qxs {

Router::Router(httplib::Server& server, std::string apiBase) : server_(server), api_(std::move(apiBase)) {}

void Router::SendJson(httplib::Response& response, const nlohmann::json& value, int status) {
    response.status = status;
    // Replacement characters instead of an exception for text that is not UTF-8.
    response.set_content(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

// Catches are tried in order, so the general one must stay last. Only HttpError text reaches the
// client; the text of other exceptions goes to the log.
void Router::Guard(httplib::Response& response, const std::function<void()>& body) {
    try {
        body();
    } catch (const HttpError& e) {
        SendJson(response, {{"error", {{"title", "Request refused"}, {"messages", {e.what()}}}}}, e.status);
    } catch (const StorageError& e) {
        qe::Log::Error(std::string("storage: ") + e.what());
        SendJson(response, {{"error", {{"title", "Server error"}}}}, 500);
    } catch (const std::exception& e) {
        qe::Log::Error(std::string("request failed: ") + e.what());
        SendJson(response, {{"error", {{"title", "Server error"}}}}, 500);
    }
}

Router::RawHandler Router::Wrap(JsonHandler handler) {
    // The closure owns the handler and calls only static members, so a registered route does not
    // depend on the Router staying alive. The handler finishes before SendJson touches the
    // response, so a throw leaves no half-written answer.
    return [handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
        Guard(res, [&] { SendJson(res, handler(req)); });
    };
}

void Router::Get(const std::string& pattern, JsonHandler handler, bool api) {
    server_.Get((api ? api_ : std::string()) + pattern, Wrap(std::move(handler)));
}
void Router::Post(const std::string& pattern, JsonHandler handler) { server_.Post(api_ + pattern, Wrap(std::move(handler))); }
void Router::Patch(const std::string& pattern, JsonHandler handler) {
    server_.Patch(api_ + pattern, Wrap(std::move(handler)));
}
void Router::Delete(const std::string& pattern, JsonHandler handler) {
    server_.Delete(api_ + pattern, Wrap(std::move(handler)));
}
void Router::GetRaw(const std::string& pattern, RawHandler handler) {
    server_.Get(pattern, [handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
        Guard(res, [&] { handler(req, res); });
    });
}
void Router::PostRaw(const std::string& pattern, RawHandler handler) {
    server_.Post(api_ + pattern, [handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
        Guard(res, [&] { handler(req, res); });
    });
}

}  // namespace qxs
