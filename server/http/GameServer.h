#pragma once
#include <memory>
#include <string>
#include <vector>

#include "server/ServerConfig.h"
#include "server/storage/Repository.h"

namespace httplib {
class Server;
}

namespace qxs {

class AuthProvider;
class LeaderboardService;
class RateLimiter;
struct ServerContext;

// The HTTP front: the API under /api/simple, leaderboards under
// /leaderboards, ghost files under /ghosts, one log line per request.
class GameServer {
public:
    // TLS when both `cert` and `key` are given.
    GameServer(Repository& repository, ServerConfig config, const std::string& cert = {}, const std::string& key = {});
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Binds; port 0 picks a free one. Returns the bound port or -1.
    int Bind(const std::string& host, int port);
    // Serves until Stop (blocking).
    bool Serve();
    void Stop();
    bool valid() const;

private:
    ServerConfig config_;
    std::unique_ptr<httplib::Server> http_;
    std::unique_ptr<AuthProvider> auth_;
    std::unique_ptr<LeaderboardService> leaderboards_;
    std::unique_ptr<ServerContext> context_;
    std::unique_ptr<RateLimiter> limiter_;
    std::vector<std::shared_ptr<void>> routes_;  // the handlers refer to them
    int listenSocket_ = -1;
};

}  // namespace qxs
