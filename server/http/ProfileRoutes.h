#pragma once
#include "server/ServerContext.h"
#include "server/http/JsonBody.h"
#include "server/http/Router.h"

namespace qxs {

// Start, login, profile edits, privacy, push registration, state reports,
// refresh, gifts, events, deferred links and reset.
class ProfileRoutes {
public:
    explicit ProfileRoutes(ServerContext& context) : ctx_(context) {}
    void Register(Router& router);

private:
    nlohmann::json Start(const httplib::Request& request);
    nlohmann::json Auth(const httplib::Request& request);
    nlohmann::json Profile(const httplib::Request& request);
    nlohmann::json RegisterDevice(const httplib::Request& request);
    nlohmann::json Refresh(const httplib::Request& request);
    nlohmann::json State(const httplib::Request& request);
    nlohmann::json Gift(const httplib::Request& request);
    nlohmann::json Event(const httplib::Request& request);
    nlohmann::json DeferredAppLink(const httplib::Request& request);
    nlohmann::json Reset(const httplib::Request& request);

    ProfileRecord NewProfile(const std::string& device, const JsonBody& body);
    // Links the account the credentials prove; the profile it belongs to, if any.
    std::optional<ProfileRecord> LinkedProfile(const JsonBody& credentials, const ProfileRecord* current);
    void FollowLink(ProfileRecord& profile, const std::string& url);
    nlohmann::json FullAnswer(const ProfileRecord& profile);

    ServerContext& ctx_;
};

}  // namespace qxs
