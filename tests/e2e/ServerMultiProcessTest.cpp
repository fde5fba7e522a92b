// Several server processes on one PostgreSQL database, as behind a load balancer.
#include "tests/server/ServerFixture.h"

namespace qxstest {
namespace {

class ServerMultiProcess : public ServerFixture {};

TEST_P(ServerMultiProcess, ARideReportedToOneProcessIsRankedByTheOther) {
    // Shares the folder and database with the fixture's own server. Calls that pass second.port go
    // to this process.
    ServerProcess second(dir.path, database);
    ASSERT_GT(second.port, 0) << second.Log();
    Player a, b;
    ASSERT_EQ(Start(a).status, 200);
    ASSERT_EQ(Call("POST", "/start", b, {{"state", nlohmann::json::object()}}, second.port).status, 200);
    std::string uuid = qe::Guid::NewGuid().ToString();
    ASSERT_EQ(Call("POST", "/ride", a, Ride(uuid, 300, 30)).body["upload"], true);
    // The ride was reported without that port, but its ghost goes to the second process, which has
    // to find the ride by its uuid in shared storage. The board is then read from there too.
    ASSERT_EQ(UploadGhost(a, uuid, Ghost(300, 30), second.port).body["accepted"], true);
    Answer board = Call("GET", "/leaderboards/forest01/global", b, {}, second.port);
    ASSERT_EQ(board.body["rows"].size(), 1u);
    EXPECT_EQ(board.body["ghost"]["ride"], uuid);
}

INSTANTIATE_TEST_SUITE_P(Backends, ServerMultiProcess, ::testing::Values("postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace qxstest
