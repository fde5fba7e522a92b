/*
 * Runs a scripted HTTP server beside the game, so that online tests can decide each answer and
 * inspect what the client sent. One handler serves the four methods: it records the request, then
 * looks for a file and after that for a reply. It runs on the server's side while the test runs on
 * its own thread, so both reach the shared containers under the mutex. Tests usually set answers,
 * call StartClient, run frames with Pump or Settle and then read Requests.
 */
#pragma once
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "game/core/GameManager.h"
#include "game/online/ServerManager.h"
#include "game/state/GameStateFixture.h"
#include "support/LoopbackHttpServer.h"

namespace qxtest {

// A game server on a loopback port that records every request and answers
// each path with what the test set (200 and "{}" by default), and a live
// server client pointed at it.
class OnlineFixture : public GameStateFixture {
protected:
    struct Seen {
        std::string method, path, query, body, contentType;
        std::map<std::string, std::string> headers;  // the identity headers present
        // A body that is not valid JSON gives a discarded value instead of an exception; key order
        // is kept as sent.
        nlohmann::ordered_json json() const {
            return nlohmann::ordered_json::parse(body, nullptr, false);
        }
    };
    struct Reply {
        int status = 200;
        std::string body = "{}";
        int delayMs = 0;
    };

    void SetUp() override {
        GameStateFixture::SetUp();
        auto handler = [this](const httplib::Request& req, httplib::Response& res) {
            Seen seen{req.method, req.path, {}, req.body, req.get_header_value("Content-Type"), {}};
            // Rebuilt from the parsed parameters, so two of them read as "a=1&b=2" whatever
            // escapes the address itself used.
            for (const auto& [k, v] : req.params) seen.query += (seen.query.empty() ? "" : "&") + k + "=" + v;
            for (const char* h : {"QX-Profile-UUID", "QX-Device-UUID", "QX-Version", "QX-Platform"})
                if (req.has_header(h)) seen.headers[h] = req.get_header_value(h);
            Reply reply;
            {
                std::lock_guard<std::mutex> lock(mutex);
                // Recorded before any delay, so a test can see a request whose answer is still
                // being held back.
                requests.push_back(seen);
                // For a GET, a file set for the path wins over a reply set for it.
                if (auto file = files.find(req.path); file != files.end() && req.method == "GET") {
                    res.set_content(file->second, "application/octet-stream");
                    return;
                }
                auto it = replies.find(req.method + " " + req.path);
                if (it != replies.end()) reply = it->second;
            }
            // Sleeps on its own copy of the reply with the lock released; otherwise a slow answer
            // would block the test thread in Answer or Requests.
            if (reply.delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
            res.status = reply.status;
            if (!reply.body.empty()) res.set_content(reply.body, "application/json");
        };
        const char* any = R"(/.*)";
        http.server.Get(any, handler);
        http.server.Post(any, handler);
        http.server.Patch(any, handler);
        http.server.Delete(any, handler);
        http.Start();
        qx::GameManager::m();  // the progress record exists before the client merges into it
    }

    void TearDown() override {
        // The client goes first, while the game state it works with is still there.
        if (client) qe::DestroyImmediate(client->gameObject());
        GameStateFixture::TearDown();
    }

    // A client pointed at the loopback server.
    qx::ServerManager* StartClient() {
        auto* object = qe::GameObject::Create("ServerManager");
        // Kept inactive so that the endpoints are in place before the component wakes up.
        object->SetActive(false);
        client = object->AddComponent<qx::ServerManager>();
        client->masterEndpoint = http.url("/api/simple");
        client->resultsEndpoint = http.url("");
        object->SetActive(true);
        return client;
    }

    // The key is method, space and path, as in "POST /api/simple/start". A later answer replaces
    // an earlier one, and it stays in force for every further request.
    void Answer(const std::string& methodAndPath, Reply reply) {
        std::lock_guard<std::mutex> lock(mutex);
        replies[methodAndPath] = std::move(reply);
    }
    void Answer(const std::string& methodAndPath, const nlohmann::json& body) {
        Answer(methodAndPath, Reply{200, body.dump()});
    }

    // Serves `bytes` as a file at `path`.
    void ServeFile(const std::string& path, const std::string& bytes) {
        std::lock_guard<std::mutex> lock(mutex);
        files[path] = bytes;
    }

    // Returns a copy, so the caller can go through it while the server keeps recording.
    std::vector<Seen> Requests() {
        std::lock_guard<std::mutex> lock(mutex);
        return requests;
    }
    std::vector<Seen> RequestsTo(const std::string& path) {
        std::vector<Seen> out;
        for (auto& r : Requests())
            if (r.path == path) out.push_back(r);
        return out;
    }

    // Runs frames (with a little real time for the server's thread) until
    // `condition` holds; at most ~5 s.
    template <class Fn>
    bool Pump(Fn condition) {
        // 2500 rounds of 2 ms sleep make 5 s of real time, but 2500 / 60, about 41.7 s, of game
        // time, so the game's own time-outs can expire while pumping.
        for (int i = 0; i < 2500; ++i) {
            if (condition()) return true;
            Advance(1, 1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Looks once more, because the last frame may have fulfilled the condition.
        return condition();
    }
    // Runs frames until the client has nothing in flight.
    bool Settle() {
        // Returns at once if nothing is in flight yet, so the request to wait for must already
        // have been sent.
        return Pump([] { return qx::ServerManager::RequestsInFlight() == 0; });
    }

    LoopbackHttpServer http;
    qx::ServerManager* client = nullptr;
    // Guards requests, replies and files; hold it only briefly, since the server's handler waits
    // for it too.
    std::mutex mutex;
    std::vector<Seen> requests;
    std::map<std::string, Reply> replies;
    std::map<std::string, std::string> files;
};

// Keys come in the order they were written, because ordered_json does not sort them, so a test can
// check the layout of a body.
inline std::vector<std::string> Keys(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

}  // namespace qxtest
