/*
 * Declares the handlers for friends and duels, which share one ServerContext and keep no state of
 * their own between requests.
 */
#pragma once
#include "server/ServerContext.h"
#include "server/http/Router.h"

namespace qxs {

// Friendships, friend rewards, duels and duel reminders.
class SocialRoutes {
public:
    explicit SocialRoutes(ServerContext& context) : ctx_(context) {}
    // The routes capture this object, so it must outlive the server's request handling.
    void Register(Router& router);

private:
    nlohmann::json ChangeFriendship(const httplib::Request& request);
    nlohmann::json CollectReward(const httplib::Request& request);
    nlohmann::json GetDuel(const httplib::Request& request);
    nlohmann::json SendDuel(const httplib::Request& request);
    nlohmann::json Ping(const httplib::Request& request);

    ProfileRecord FriendByInvite(const ProfileRecord& me, const std::string& invite, bool allowDeleted);
    DuelRecord NewDuel(const ProfileRecord& me, int64_t opponent, bool random);
    nlohmann::json DuelJson(const DuelRecord& duel, const ProfileRecord& me, const std::string& base);
    nlohmann::json RideJson(const std::string& ride, const std::string& base);
    // Call only when both sides are done and the duel is not yet settled; it does not check this
    // itself.
    void Settle(DuelRecord& duel);
    static nlohmann::json ErrorMessage(const std::string& title, const std::string& text);

    ServerContext& ctx_;
};

}  // namespace qxs
