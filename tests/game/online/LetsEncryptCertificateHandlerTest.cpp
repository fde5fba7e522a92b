/*
 * Checks which server certificates the handler accepts, first by calling it directly and then
 * inside real TLS handshakes. Test certificates are issued on the spot, with a root, an
 * intermediate and end certificates that each differ from the good one in one respect. The handler
 * compares against its own host and its own list of shipped certificates, so both must be set
 * before it is asked.
 */
#include <httplib.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/net/HttpSystem.h"
#include "game/online/LetsEncryptCertificateHandler.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestCertificates.h"

namespace {

using qxtest::TestCertificate;

// Members are initialised in the order they are declared, and the intermediate is signed by the
// root, so root has to stay first.
struct Chain {
    std::unique_ptr<TestCertificate> root = TestCertificate::Root("Test Root X1");
    std::unique_ptr<TestCertificate> intermediate = TestCertificate::Issue(*root, "Test Intermediate R3", true);
};

TEST(LetsEncryptCertificateHandlerTest, AcceptsOnlyTheHostsCertificateChainedToAShippedRoot) {
    Chain chain;
    Chain other;
    auto good = TestCertificate::Issue(*chain.intermediate, "game.example.org", false);
    auto upper = TestCertificate::Issue(*chain.intermediate, "Game.example.org", false);
    // The last two arguments are seconds relative to now: this one was valid from two hours ago
    // until one hour ago, and the next starts in an hour.
    auto expired = TestCertificate::Issue(*chain.intermediate, "game.example.org", false, -7200, -3600);
    auto future = TestCertificate::Issue(*chain.intermediate, "game.example.org", false, 3600, 7200);
    auto underRoot = TestCertificate::Issue(*chain.root, "game.example.org", false);
    // The other chain carries the same names but its own keys, so this must be refused on the
    // signature, not on the issuer's name.
    auto foreign = TestCertificate::Issue(*other.intermediate, "game.example.org", false);
    // An end certificate cannot sign: the "intermediate" here is not an authority.
    auto fakeIssuer = TestCertificate::Issue(*chain.root, "Fake Intermediate", false);
    auto fake = TestCertificate::Issue(*fakeIssuer, "game.example.org", false);

    qx::LetsEncryptCertificateHandler handler;
    handler.host = "game.example.org";
    // The fake issuer is on the list too, so its certificate is refused because the issuer is no
    // authority and not because the issuer is unknown.
    handler.certificates = {chain.root->der(), chain.intermediate->der(), fakeIssuer->der()};
    // Kept in a variable so that begin() and end() below belong to the same string.
    const std::string goodPem = good->pem();

    struct Case {
        const char* name;
        std::vector<uint8_t> certificate;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"the host's certificate, three in the chain", good->der(), true},
        {"the same in PEM", std::vector<uint8_t>(goodPem.begin(), goodPem.end()), true},
        {"common name differs in letter case", upper->der(), false},
        {"expired", expired->der(), false},
        {"not valid yet", future->der(), false},
        {"signed by the root directly: two in the chain", underRoot->der(), false},
        {"chained to a root that is not shipped", foreign->der(), false},
        {"signed by a certificate that is no authority", fake->der(), false},
        {"not a certificate", {1, 2, 3, 4}, false},
        {"empty", {}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(handler.ValidateCertificate(c.certificate), c.accepted) << c.name;

    // Without the intermediate shipped the chain cannot be built.
    handler.certificates = {chain.root->der()};
    EXPECT_FALSE(handler.ValidateCertificate(good->der()));
    // Checked at the given time, not only at the machine's.
    handler.certificates = {chain.root->der(), chain.intermediate->der()};
    // 2 * 86400 is 172800 s, two days ahead, when the certificate that was accepted above has run
    // out.
    EXPECT_FALSE(handler.ValidateCertificate(good->der(), std::time(nullptr) + 2 * 86400));
}

// The handler decides a real TLS handshake with a loopback HTTPS server.
TEST(LetsEncryptCertificateHandlerTest, DecidesTheHandshakeOfARequest) {
    Chain chain;
    auto leaf = TestCertificate::Issue(*chain.intermediate, "localhost", false);
    // The process id keeps test processes that run at the same time out of each other's key files.
    auto dir = std::filesystem::temp_directory_path() / ("qx-tls-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    leaf->Write(dir / "cert.pem", dir / "key.pem");

    httplib::SSLServer server((dir / "cert.pem").c_str(), (dir / "key.pem").c_str());
    ASSERT_TRUE(server.is_valid());
    server.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
    // Binding comes before the thread starts, so the port the system picked is known here and can
    // go into the address.
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    qx::LetsEncryptCertificateHandler right;
    right.host = "localhost";
    right.certificates = {chain.root->der(), chain.intermediate->der()};
    // A copy with the same certificates, so the host name is the only reason left for the two
    // handlers to disagree.
    qx::LetsEncryptCertificateHandler wrongHost = right;
    wrongHost.host = "game.example.org";

    auto http = std::make_unique<qe::HttpSystem>();
    const std::string url = "https://localhost:" + std::to_string(port) + "/ok";
    auto accepted = std::make_shared<qe::HttpRequest>("GET", url);
    // The lambda holds the handler by reference, so the handler must outlive the requests that may
    // call it.
    accepted->certificateHandler = [&](const std::vector<uint8_t>& c) { return right.ValidateCertificate(c); };
    auto rejected = std::make_shared<qe::HttpRequest>("GET", url);
    rejected->certificateHandler = [&](const std::vector<uint8_t>& c) { return wrongHost.ValidateCertificate(c); };
    // Without a certificateHandler the request falls back on the system's trust, which shows that
    // acceptance above came from the handler.
    auto systemStore = std::make_shared<qe::HttpRequest>("GET", url);  // our test root is in no system store
    for (auto& r : {accepted, rejected, systemStore}) http->Send(r);
    for (auto& r : {accepted, rejected, systemStore}) qxtest::RunUntilDone(*http, *r);
    http.reset();  // closes the kept-alive connection before the server stops

    EXPECT_EQ(accepted->error, "");
    EXPECT_EQ(accepted->status, 200);
    EXPECT_TRUE(rejected->networkError());
    EXPECT_TRUE(systemStore->networkError());

    // Stopping makes listen_after_bind return, so join can finish; destroying a thread that has
    // not been joined would end the process.
    server.stop();
    thread.join();
    std::filesystem::remove_all(dir);
}

}  // namespace
