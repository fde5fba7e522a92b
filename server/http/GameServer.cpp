#include "server/http/GameServer.h"

#include <httplib.h>

#include <sys/socket.h>

#include <chrono>
#include <cstdio>

#include "server/ServerContext.h"
#include "server/http/ProfileRoutes.h"
#include "server/http/RateLimiter.h"
#include "server/http/RideRoutes.h"
#include "server/http/Router.h"
#include "server/http/SocialRoutes.h"
#include "server/http/StoreRoutes.h"
#include "server/rules/DesktopAuthProvider.h"

namespace qxs {
namespace {
thread_local std::chrono::steady_clock::time_point requestStart;
}

GameServer::GameServer(Repository& repository, ServerConfig config, const std::string& cert, const std::string& key)
    : config_(std::move(config)) {
    bool tls = !cert.empty() && !key.empty();
    if (tls) http_ = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
    else http_ = std::make_unique<httplib::Server>();
    auth_ = std::make_unique<DesktopAuthProvider>();
    leaderboards_ = std::make_unique<LeaderboardService>(repository, config_.leaderboardRows, config_.leaderboardCacheSeconds);
    context_ = std::make_unique<ServerContext>(ServerContext{repository, config_, *leaderboards_, *auth_, tls});

    // Bodies beyond the largest accepted upload are refused (413) before they are read.
    http_->set_payload_max_length(std::max(config_.jsonBodyLimit, config_.ghostBodyLimit));
    // Small answers go out at once (no Nagle delay), and each keep-alive
    // connection holds a worker while open, so the pool is sized for many.
    http_->set_tcp_nodelay(true);
    // The listening socket's own options, and its descriptor kept so Bind can
    // widen the accept queue (see there).
    http_->set_socket_options([this](int sock) {
        httplib::default_socket_options(sock);
        listenSocket_ = sock;
    });
    size_t workers = static_cast<size_t>(config_.workerThreads);
    http_->new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
    http_->set_keep_alive_timeout(static_cast<time_t>(config_.keepAliveSeconds));
    http_->set_read_timeout(10, 0);
    http_->set_write_timeout(10, 0);
    http_->set_keep_alive_max_count(static_cast<size_t>(config_.keepAliveRequests));
    limiter_ = std::make_unique<RateLimiter>(config_.rateLimitPerSecond, config_.rateLimitBurst);
    http_->set_pre_routing_handler([this](const httplib::Request& q, httplib::Response& s) {
        requestStart = std::chrono::steady_clock::now();
        if (int64_t wait = limiter_->Take(q.remote_addr, requestStart)) {
            s.set_header("Retry-After", std::to_string(wait));
            Router::SendJson(s, {{"error", {{"title", "Too many requests"}, {"messages", {"Try again later."}}}}}, 429);
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Method, path (no query, no headers, no body: tokens never reach the log), status, time.
    http_->set_logger([](const httplib::Request& q, const httplib::Response& s) {
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - requestStart).count();
        std::fprintf(stderr, "%s %s %d %.2fms\n", q.method.c_str(), q.path.substr(0, 200).c_str(), s.status, ms);
    });
    http_->set_error_handler([](const httplib::Request&, httplib::Response& s) {
        if (s.body.empty())
            Router::SendJson(s, {{"error", {{"title", "Request refused"}, {"messages", {"HTTP " + std::to_string(s.status)}}}}},
                             s.status);
    });
    http_->set_exception_handler([](const httplib::Request&, httplib::Response& s, std::exception_ptr) {
        Router::SendJson(s, {{"error", {{"title", "Server error"}}}}, 500);
    });

    Router router(*http_, "/api/simple");
    auto profile = std::make_shared<ProfileRoutes>(*context_);
    auto rides = std::make_shared<RideRoutes>(*context_);
    auto social = std::make_shared<SocialRoutes>(*context_);
    auto store = std::make_shared<StoreRoutes>(*context_);
    profile->Register(router);
    rides->Register(router);
    social->Register(router);
    store->Register(router);
    routes_ = {profile, rides, social, store};
}

GameServer::~GameServer() = default;

bool GameServer::valid() const { return http_->is_valid(); }

int GameServer::Bind(const std::string& host, int port) {
    int bound = port == 0 ? http_->bind_to_any_port(host) : http_->bind_to_port(host, port) ? port : -1;
    // cpp-httplib listens with a queue of 5 unaccepted connections: a burst of
    // new connections (clients reconnecting together, a load balancer opening
    // its pool) overflows it, and each refused handshake costs its client a
    // retransmission, 1 s or more. Listening again on the bound socket only
    // changes the queue's length (the kernel caps it at net.core.somaxconn).
    if (bound > 0 && listenSocket_ >= 0) ::listen(listenSocket_, config_.listenBacklog);
    return bound;
}

bool GameServer::Serve() { return http_->listen_after_bind(); }
void GameServer::Stop() { http_->stop(); }

}  // namespace qxs
