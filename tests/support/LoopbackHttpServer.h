#pragma once
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpSystem.h"

namespace qxtest {

// A real HTTP server on a loopback port, serving on its own thread. Add
// routes to `server` before the first request; it stops when destroyed.
class LoopbackHttpServer {
public:
    LoopbackHttpServer() { port = server.bind_to_any_port("127.0.0.1"); }
    ~LoopbackHttpServer() {
        server.stop();
        if (thread.joinable()) thread.join();
    }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Starts serving the routes added so far.
    void Start() {
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    // A loopback port that was free a moment ago and has no listener.
    static int FreePort() {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        close(fd);
        return ntohs(addr.sin_port);
    }

    httplib::Server server;
    int port = 0;

private:
    std::thread thread;
};

// Polls as a frame loop would until the request is done (at most ~5 s).
inline void RunUntilDone(qe::HttpSystem& http, const qe::HttpRequest& request) {
    for (int i = 0; i < 500 && !request.isDone(); ++i) http.Poll(10);
}

}  // namespace qxtest
