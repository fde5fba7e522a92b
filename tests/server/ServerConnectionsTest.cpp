// How the server takes connections, whichever storage it runs on.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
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

// A database that lets this server's role hold only three connections.
class ServerOnAFullDatabase : public ServerFixture {
protected:
    void SetUp() override {
        auto& cluster = PostgresCluster::Get();
        if (!cluster.ok()) GTEST_SKIP() << "PostgreSQL cluster unavailable: " << cluster.reason;
        database = cluster.NewDatabase(3);
        ASSERT_FALSE(database.empty()) << "cannot create a test database";
        StartServer();
    }
};

TEST_P(ServerOnAFullDatabase, RequestsWaitForAConnectionWhenTheDatabaseRefusesMore) {
    Player p;
    ASSERT_EQ(Start(p).status, 200);
    RideWithGhost(p, 120, 12);
    // Many requests at once want more connections than the database gives.
    std::atomic<int> refused{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < 16; ++i)
        clients.emplace_back([&] {
            for (int j = 0; j < 5; ++j) {
                int status = Call("GET", "/leaderboards/forest01/friends", p).status;
                if (status != 200) ++refused;
            }
        });
    for (auto& t : clients) t.join();
    EXPECT_EQ(refused, 0);
    EXPECT_TRUE(server->LogShows("PostgreSQL refused a connection")) << server->Log();
}

INSTANTIATE_TEST_SUITE_P(Postgres, ServerOnAFullDatabase, ::testing::Values("postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace qxstest
