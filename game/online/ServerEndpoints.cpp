/*
 * Builds and checks the two base addresses the game talks to. Resolve takes each from its argument
 * or the environment, strips trailing slashes and passes it to IsAllowed, which splits it with
 * Parse. Parse relies on libcurl's URL functions, so when the library is not available no address
 * is accepted. Current returns a reference to one process-wide object that SetCurrent overwrites
 * without a lock.
 */
#include "game/online/ServerEndpoints.h"

#include "engine/net/CurlLibrary.h"

#include <cstdlib>
#include <memory>

namespace qx {

namespace {

struct Parsed {
    std::string scheme, host, port;
};

std::optional<Parsed> Parse(const std::string& url) {
    const qe::CurlLibrary* curl = qe::CurlLibrary::Get();
    if (!curl) return std::nullopt;
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl->url(), curl->url_cleanup);
    if (!u || curl->url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return std::nullopt;
    auto part = [&](CURLUPart which) -> std::string {
        char* out = nullptr;
        if (curl->url_get(u.get(), which, &out, 0) != CURLUE_OK || !out) return {};
        std::string s(out);
        // libcurl allocated this text, so it is copied first and then released with libcurl's own
        // function.
        curl->free(out);
        return s;
    };
    Parsed p{part(CURLUPART_SCHEME), part(CURLUPART_HOST), part(CURLUPART_PORT)};
    if (!part(CURLUPART_USER).empty() || !part(CURLUPART_QUERY).empty() || !part(CURLUPART_FRAGMENT).empty())
        return std::nullopt;  // a base address carries no credentials, query or fragment
    return p;
}

bool IsLoopback(const std::string& host) {
    if (host == "localhost" || host == "[::1]" || host == "::1") return true;
    // 127.0.0.0/8 written as four decimal parts.
    if (host.rfind("127.", 0) != 0) return false;
    int parts = 0;
    size_t i = 0;
    while (i <= host.size()) {
        size_t j = host.find('.', i);
        if (j == std::string::npos) j = host.size();
        std::string n = host.substr(i, j - i);
        // The length and digit tests come before std::stoi, which would throw on letters or on a
        // number too long for an int.
        if (n.empty() || n.size() > 3 || n.find_first_not_of("0123456789") != std::string::npos || std::stoi(n) > 255)
            return false;
        ++parts;
        i = j + 1;
    }
    return parts == 4;
}

std::string FromEnvironment(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string StripSlash(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

ServerEndpoints& Storage() {
    static ServerEndpoints endpoints;
    return endpoints;
}

}  // namespace

bool ServerEndpoints::IsAllowed(const std::string& url, std::string* error) {
    auto set = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    auto p = Parse(url);
    if (!p || p->host.empty()) return set("\"" + url + "\" is not an address of the form https://host[:port]/path");
    if (p->scheme == "https") return true;
    if (p->scheme == "http") {
        if (IsLoopback(p->host)) return true;
        return set("\"" + url + "\": plain http is allowed only to this machine (127.0.0.1, ::1, localhost); use https");
    }
    return set("\"" + url + "\": only https addresses are allowed");
}

std::optional<ServerEndpoints> ServerEndpoints::Resolve(const std::string& server, const std::string& results,
                                                        std::string* error) {
    ServerEndpoints e;
    e.masterEndpoint = StripSlash(server.empty() ? FromEnvironment("QX_SERVER") : server);
    e.resultsEndpoint = StripSlash(results.empty() ? FromEnvironment("QX_RESULTS") : results);
    if (e.masterEndpoint.empty()) {
        if (!e.resultsEndpoint.empty()) {
            if (error) *error = "a results address needs a server address (--server)";
            return std::nullopt;
        }
        return e;
    }
    if (!IsAllowed(e.masterEndpoint, error)) return std::nullopt;
    if (e.resultsEndpoint.empty()) {
        auto p = Parse(e.masterEndpoint);
        // Parse cannot give none here, as IsAllowed has just parsed the same text. The path is
        // dropped and the port kept: host h with port 8443 and path /api/simple gives h:8443.
        e.resultsEndpoint = p->scheme + "://" + p->host + (p->port.empty() ? "" : ":" + p->port);
    }
    if (!IsAllowed(e.resultsEndpoint, error)) return std::nullopt;
    return e;
}

const ServerEndpoints& ServerEndpoints::Current() { return Storage(); }
void ServerEndpoints::SetCurrent(const ServerEndpoints& endpoints) { Storage() = endpoints; }

}  // namespace qx
