#pragma once
#include "server/ServerConfig.h"
#include "server/rules/AuthProvider.h"
#include "server/rules/LeaderboardService.h"
#include "server/storage/Repository.h"

namespace qxs {

// What every route needs: storage, the operator's settings and the services.
struct ServerContext {
    Repository& repository;
    const ServerConfig& config;
    LeaderboardService& leaderboards;
    AuthProvider& auth;
    bool tls = false;  // served over HTTPS
};

}  // namespace qxs
