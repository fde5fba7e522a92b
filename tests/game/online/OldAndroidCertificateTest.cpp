// On devices whose trust store lacks the server's root, the client checks the
// server certificate itself against the shipped chain, for the host of each
// request's address: a real TLS handshake with a loopback HTTPS server.
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "game/online/LetsEncryptCertificateHandler.h"
#include "game/online/OnlineFixture.h"
#include "support/TestCertificates.h"

namespace qxtest {
namespace {

// Runs the same start request twice over localhost, with a server certificate first for localhost
// and then for another host. Only the first may reach the server and be merged. Each pass builds
// its own server and client and takes both down again.
TEST_F(OnlineFixture, OldAndroidAcceptsOnlyTheShippedChainForTheRequestsHost) {
    auto root = TestCertificate::Root("Test Root X1");
    auto intermediate = TestCertificate::Issue(*root, "Test Intermediate R3", true);
    // The chain is put where the game looks for its shipped certificates, before any client exists
    // to read it.
    auto shipped = contentDir / qx::LetsEncryptCertificateHandler::ResourceFolder;
    std::filesystem::create_directories(shipped);
    std::ofstream(shipped / "root.pem") << root->pem();
    std::ofstream(shipped / "intermediate.pem") << intermediate->pem();

    for (const char* name : {"localhost", "game.example.org"}) {
        SCOPED_TRACE(name);
        const bool accepted = std::string(name) == "localhost";
        auto leaf = TestCertificate::Issue(*intermediate, name, false);
        auto dir = dataDir().parent_path() / "tls";
        std::filesystem::create_directories(dir);
        leaf->Write(dir / "cert.pem", dir / "key.pem");
        httplib::SSLServer server((dir / "cert.pem").c_str(), (dir / "key.pem").c_str());
        ASSERT_TRUE(server.is_valid());
        // Counted on the server's thread and read only after join, so it needs no lock. A refused
        // handshake never reaches the route and leaves it at 0.
        int starts = 0;
        server.Post("/api/simple/start", [&](const httplib::Request&, httplib::Response& res) {
            ++starts;
            res.set_content(R"({"profile":{"nick":"Secure"}})", "application/json");
        });
        int port = server.bind_to_any_port("127.0.0.1");
        std::thread thread([&] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

        auto* object = qe::GameObject::Create("ServerManager");
        // Inactive until the endpoints are set, so the component does not wake up with default
        // addresses.
        object->SetActive(false);
        client = object->AddComponent<qx::ServerManager>();
        client->masterEndpoint = "https://localhost:" + std::to_string(port) + "/api/simple";
        client->resultsEndpoint = "https://localhost:" + std::to_string(port);
        object->SetActive(true);
        client->oldAndroid = true;
        // The first pass leaves the nick "Secure" behind; without clearing it the second would
        // look merged as well.
        qx::GameManager::SetNick(std::nullopt);
        qx::GameManager::Save();
        qx::ServerManager::SendStart("");
        // This must come true in both passes, so it marks that the attempt is over and not that it
        // succeeded. The nick tells the two apart.
        ASSERT_TRUE(Pump([] { return qx::ServerManager::Initialized(); }));
        const bool merged = qx::GameManager::nick().has_value();
        qe::DestroyImmediate(client->gameObject());
        // TearDown destroys the client's object if this is still set, and that object is already
        // gone.
        client = nullptr;
        Restart();  // closes the client's connections before the server stops
        server.stop();
        thread.join();

        EXPECT_EQ(starts, accepted ? 1 : 0);
        EXPECT_EQ(merged, accepted);
    }
}

}  // namespace
}  // namespace qxtest
