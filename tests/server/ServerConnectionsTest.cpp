// How the server takes connections, whichever storage it runs on.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "tests/server/ServerFixture.h"

namespace qxstest {
namespace {

class ServerConnections : public ServerFixture {};

TEST_P(ServerConnections, ABurstOfNewConnectionsWaitsInTheQueueWhileTheServerCannotAccept) {
    // While the server is stopped, the kernel alone completes handshakes, as
    // many as the listening socket's queue holds. A short queue drops the
    // rest, and each of those clients waits a second or more to retry.
    constexpr int burst = 200;
    server->Pause(true);
    std::vector<int> sockets;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(server->port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < burst; ++i) {
        int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ASSERT_GE(s, 0);
        ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        sockets.push_back(s);
    }
    // A handshake is done when the socket turns writable without an error.
    std::vector<pollfd> waiting;
    for (int s : sockets) waiting.push_back({s, POLLOUT, 0});
    int connected = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (!waiting.empty() && std::chrono::steady_clock::now() < deadline) {
        if (::poll(waiting.data(), waiting.size(), 50) <= 0) continue;
        std::erase_if(waiting, [&](const pollfd& p) {
            if (!p.revents) return false;
            int error = 0;
            socklen_t size = sizeof error;
            if (::getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) ++connected;
            return true;
        });
    }
    for (int s : sockets) ::close(s);
    server->Pause(false);
    EXPECT_EQ(connected, burst);
    Player p;
    EXPECT_EQ(Start(p).status, 200) << "the server serves on after the burst";
}

INSTANTIATE_TEST_SUITE_P(Sqlite, ServerConnections, ::testing::Values("sqlite"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace qxstest
