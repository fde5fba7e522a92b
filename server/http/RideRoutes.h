#pragma once
#include "server/ServerContext.h"
#include "server/http/Router.h"

namespace qxs {

// Ride reports, ghost uploads and downloads, leaderboards and rank flags.
class RideRoutes {
public:
    explicit RideRoutes(ServerContext& context) : ctx_(context) {}
    void Register(Router& router);
    // The base of the ghost file addresses handed out for this request.
    static std::string PublicBase(const httplib::Request& request, const ServerConfig& config, bool tls);

private:
    nlohmann::json Ride(const httplib::Request& request);
    void UploadGhost(const httplib::Request& request, httplib::Response& response);
    void DownloadGhost(const httplib::Request& request, httplib::Response& response);
    void Leaderboard(const httplib::Request& request, httplib::Response& response);
    nlohmann::json DeleteFlag(const httplib::Request& request);

    ServerContext& ctx_;
};

}  // namespace qxs
