/*
 * Sends HTTP requests to a real server on the loopback interface and checks what they hold once
 * finished. Test and HttpSystem share a request through a shared_ptr: Send hands it over, polling
 * drives it, either through RunUntilDone or through engine frames, and the test then reads status,
 * body and error. An answer carries its status even when that is 500, while a transport failure
 * carries an error and status 0. The library-loading test depends on state of the whole process,
 * so it skips itself if an earlier request has opened the library.
 */
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/net/CurlLibrary.h"
#include "engine/net/HttpSystem.h"
#include "support/LoopbackHttpServer.h"

namespace {

using qxtest::RunUntilDone;

// The routes these tests use, on a real loopback server.
class LoopbackServer : public qxtest::LoopbackHttpServer {
public:
    // Registers all routes before Start, so no request can arrive ahead of its handler. The /hello
    // handler holds this object's address, so the object must stay in place while it serves.
    LoopbackServer() {
        server.Get("/hello", [this](const httplib::Request& req, httplib::Response& res) {
            seenHeader = req.get_header_value("QX-Test");
            res.set_content("hello", "text/plain");
        });
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.method + ":" + req.body, "text/plain");
        });
        server.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("broken", "text/plain");
        });
        server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            // Well past the 0.3 second timeout used below, and long enough to be still unanswered
            // when the abort test calls Abort.
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            res.set_content("late", "text/plain");
        });
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(64 * 1024, 'x'), "text/plain");
        });
        Start();
    }
    // Written by the /hello handler while it answers, so read it only once that request is done.
    std::string seenHeader;
};

// Looks through the process's own memory map, which shows the library whoever opened it. This
// works on Linux; where the file cannot be opened the loop never runs and the answer is false.
bool CurlMapped() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("libcurl") != std::string::npos) return true;
    return false;
}

// A run that sends nothing never maps the HTTP library and its TLS stacks;
// the first request opens it and is answered as usual.
TEST(HttpSystemTest, TheHttpLibraryIsOpenedByTheFirstRequestOnly) {
    if (qe::CurlLibrary::loaded()) GTEST_SKIP() << "an earlier test in this process opened it";
    LoopbackServer server;
    {
        // Making, polling and destroying a system with nothing to send must all leave the library
        // unopened, so the check comes after this scope ends.
        qe::HttpSystem idle;
        idle.Poll(0);
    }
    EXPECT_FALSE(CurlMapped());
    qe::HttpSystem http;
    auto get = std::make_shared<qe::HttpRequest>("GET", server.url("/hello"));
    http.Send(get);
    RunUntilDone(http, *get);
    EXPECT_TRUE(CurlMapped());
    EXPECT_EQ(get->status, 200);
    EXPECT_EQ(get->text(), "hello");
}

TEST(HttpSystemTest, AnswersReachTheRequestWithTheirStatus) {
    // Declared before the HttpSystem and so destroyed after it.
    LoopbackServer server;
    qe::HttpSystem http;

    auto get = std::make_shared<qe::HttpRequest>("GET", server.url("/hello"));
    get->SetHeader("QX-Test", "one");
    get->SetHeader("qx-test", "two");  // replaces, names compare without case
    auto post = std::make_shared<qe::HttpRequest>("POST", server.url("/echo"));
    post->body = std::string(5000, 'b');  // over curl's 100-continue threshold
    auto fail = std::make_shared<qe::HttpRequest>("GET", server.url("/fail"));
    for (auto& r : {get, post, fail}) http.Send(r);
    // Requests count as in flight from Send on, before any poll.
    EXPECT_EQ(http.inFlight(), 3u);
    for (auto& r : {get, post, fail}) RunUntilDone(http, *r);

    ASSERT_TRUE(get->isDone());
    EXPECT_EQ(get->error, "");
    EXPECT_EQ(get->status, 200);
    EXPECT_EQ(get->text(), "hello");
    EXPECT_EQ(server.seenHeader, "two");
    EXPECT_EQ(post->status, 200);
    EXPECT_EQ(post->text(), "POST:" + std::string(5000, 'b'));
    // A status other than 200 is an answer, not a transport failure.
    EXPECT_FALSE(fail->networkError());
    EXPECT_EQ(fail->status, 500);
    EXPECT_EQ(fail->text(), "broken");
    EXPECT_EQ(http.inFlight(), 0u);
}

TEST(HttpSystemTest, TransportFailuresFinishWithAnError) {
    LoopbackServer server;
    int closedPort = qxtest::LoopbackHttpServer::FreePort();  // nothing listens there
    qe::HttpSystem http;

    auto refused = std::make_shared<qe::HttpRequest>("GET", "http://127.0.0.1:" + std::to_string(closedPort) + "/");
    auto slow = std::make_shared<qe::HttpRequest>("GET", server.url("/slow"));
    slow->timeoutSeconds = 0.3f;
    auto big = std::make_shared<qe::HttpRequest>("GET", server.url("/big"));
    // The route answers with 65536 bytes, far over this limit.
    big->maxResponseBytes = 1000;
    auto badHeader = std::make_shared<qe::HttpRequest>("GET", server.url("/hello"));
    // Sent as it stands, the line break would end this header and start a second one, so the
    // request must fail instead.
    badHeader->SetHeader("QX-Test", "a\r\nInjected: yes");
    // Only the scheme is wrong here: the file exists on a usual Linux system, so reading it would
    // show up as a non-empty response.
    auto notHttp = std::make_shared<qe::HttpRequest>("GET", "file:///etc/passwd");
    for (auto& r : {refused, slow, big, badHeader, notHttp}) http.Send(r);
    for (auto& r : {refused, slow, big, badHeader, notHttp}) RunUntilDone(http, *r);

    for (auto& r : {refused, slow, big, badHeader, notHttp}) {
        SCOPED_TRACE(r->url);
        ASSERT_TRUE(r->isDone());
        EXPECT_TRUE(r->networkError());
        // Holds for the oversized answer too: though the server replied, neither its status nor
        // the part already received is kept.
        EXPECT_EQ(r->status, 0);
        EXPECT_TRUE(r->response.empty());
    }
    EXPECT_NE(big->error.find("larger than 1000"), std::string::npos) << big->error;
}

TEST(HttpSystemTest, TheEngineFramePollsRequestsAndAbortFinishesThem) {
    LoopbackServer server;
    qe::Engine engine;
    auto& http = engine.GetSubsystem<qe::HttpSystem>();
    auto get = std::make_shared<qe::HttpRequest>("GET", server.url("/hello"));
    auto slow = std::make_shared<qe::HttpRequest>("GET", server.url("/slow"));
    http.Send(get);
    http.Send(slow);
    // Gives up after 500 rounds, at least 2.5 seconds of sleep. The 0.02 is engine time only; the
    // sleep gives the transfer real time to proceed.
    for (int i = 0; i < 500 && !get->isDone(); ++i) {
        engine.Frame(0.02f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(get->status, 200);
    EXPECT_FALSE(slow->isDone());
    http.Abort(slow);
    // Abort finishes the request on the spot, with no further poll needed.
    EXPECT_TRUE(slow->isDone());
    EXPECT_EQ(slow->error, "aborted");
    EXPECT_EQ(http.inFlight(), 0u);
}

}  // namespace
