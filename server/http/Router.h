#pragma once
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace qxs {

// Registers routes whose handlers return a JSON object (sent with status 200)
// or throw HttpError; any other exception becomes a 500 without details.
class Router {
public:
    using JsonHandler = std::function<nlohmann::json(const httplib::Request&)>;
    using RawHandler = std::function<void(const httplib::Request&, httplib::Response&)>;

    Router(httplib::Server& server, std::string apiBase);

    void Get(const std::string& pattern, JsonHandler handler, bool api = true);
    void Post(const std::string& pattern, JsonHandler handler);
    void Patch(const std::string& pattern, JsonHandler handler);
    void Delete(const std::string& pattern, JsonHandler handler);
    void GetRaw(const std::string& pattern, RawHandler handler);
    void PostRaw(const std::string& pattern, RawHandler handler);

    // Runs `body`, turning exceptions into error answers.
    static void Guard(httplib::Response& response, const std::function<void()>& body);
    static void SendJson(httplib::Response& response, const nlohmann::json& value, int status = 200);

private:
    RawHandler Wrap(JsonHandler handler);
    httplib::Server& server_;
    std::string api_;
};

}  // namespace qxs
