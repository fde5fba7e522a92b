/*
 * Runs HTTP requests side by side on one curl multi handle. Send wraps a request in a Transfer
 * with its own easy handle and files it in transfers_ under that handle. Poll drives the
 * transfers, during which WriteBody fills the response, and ends each completed one with Finish;
 * Abort and the destructor end the rest early. An easy handle has to leave the multi handle before
 * its Transfer is destroyed, as the destructor cleans it up.
 */
#include "engine/net/HttpSystem.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/net/CurlLibrary.h"

namespace qe {

// Holds what curl points to during a transfer. Sharing ownership of the request keeps it alive for
// the callbacks, which get raw pointers, even if the caller drops it.
struct HttpSystem::Transfer {
    std::shared_ptr<HttpRequest> request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;  // curl reads the body from here while the transfer runs
    bool tooLarge = false;

    ~Transfer() {
        // A transfer exists only once the library is open.
        const CurlLibrary* curl = CurlLibrary::Get();
        // The easy handle goes first, since it still refers to the header list.
        if (easy) curl->easy_cleanup(easy);
        if (headers) curl->slist_free_all(headers);
    }
};

namespace {

// The request's certificate handler stands in for OpenSSL's chain check.
int CheckCertificate(X509_STORE_CTX* store, void* arg) {
    auto* request = static_cast<HttpRequest*>(arg);
    X509* leaf = X509_STORE_CTX_get0_cert(store);
    // The first call only measures the encoding; the second writes it and advances `p`, so `der`
    // itself stays usable.
    int n = leaf ? i2d_X509(leaf, nullptr) : -1;
    if (n <= 0) return 0;
    std::vector<uint8_t> der(static_cast<size_t>(n));
    unsigned char* p = der.data();
    i2d_X509(leaf, &p);
    if (request->certificateHandler(der)) return 1;
    X509_STORE_CTX_set_error(store, X509_V_ERR_CERT_REJECTED);
    return 0;
}

// curl calls this with the new SSL context before the handshake; `request` is the pointer set as
// CURLOPT_SSL_CTX_DATA.
CURLcode SetupTls(CURL*, void* sslContext, void* request) {
    SSL_CTX_set_cert_verify_callback(static_cast<SSL_CTX*>(sslContext), &CheckCertificate, request);
    return CURLE_OK;
}

}  // namespace

size_t HttpSystem::WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    auto& out = t->request->response;
    // Tested before appending, so the response stays within the limit: with a limit of 10 and 8
    // bytes held, 2 more fit and 3 stop the transfer.
    if (out.size() + n > t->request->maxResponseBytes) {
        // Lets Poll tell this stop from other write errors and name the limit.
        t->tooLarge = true;
        return 0;  // makes curl stop the transfer with CURLE_WRITE_ERROR
    }
    out.insert(out.end(), data, data + n);
    return n;
}

// The library is opened with the first request, not here: most runs send none.
HttpSystem::HttpSystem() = default;

HttpSystem::~HttpSystem() {
    if (!multi_) return;
    const CurlLibrary* curl = CurlLibrary::Get();
    for (auto& [easy, t] : transfers_) {
        curl->multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy));
        // Finished before the map is cleared, so code still holding the request sees it done.
        t->request->Finish("aborted");
    }
    transfers_.clear();
    curl->multi_cleanup(static_cast<CURLM*>(multi_));
}

// Results of an earlier run are cleared first. Failures in here finish the request at once, so it
// can be done before Send returns.
void HttpSystem::Send(const std::shared_ptr<HttpRequest>& request) {
    if (!request) return;
    request->status = 0;
    request->response.clear();
    request->error.clear();
    const CurlLibrary* curl = CurlLibrary::Get();
    if (curl && !multi_ && !multiFailed_) {
        multi_ = curl->multi_init();
        // Remembered so that later requests neither retry nor log again.
        multiFailed_ = !multi_;
        if (!multi_) Log::Error("HTTP: curl_multi_init failed; every request will fail");
    }
    if (!multi_) {
        request->Finish("no HTTP client");
        return;
    }
    auto t = std::make_unique<Transfer>();
    t->request = request;
    t->easy = curl->easy_init();
    if (!t->easy) {
        request->Finish("curl_easy_init failed");
        return;
    }
    CURL* e = t->easy;
    curl->easy_setopt(e, CURLOPT_URL, request->url.c_str());
    curl->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is not followed; the caller gets the 3xx answer itself.
    curl->easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Seconds become whole milliseconds: 2.5 gives 2500. For curl, 0 here means no overall limit,
    // while 0 for the connect time means its built-in default.
    curl->easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(request->timeoutSeconds * 1000));
    curl->easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request->connectTimeoutSeconds * 1000));
    curl->easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    if (request->certificateHandler) {
        // The handler checks the host name itself, against the certificate's common name.
        curl->easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 0L);
        curl->easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, &SetupTls);
        curl->easy_setopt(e, CURLOPT_SSL_CTX_DATA, request.get());
        // A session resumed from an earlier handshake would skip the handler.
        curl->easy_setopt(e, CURLOPT_SSL_SESSIONID_CACHE, 0L);
    }
    if (request->method == "GET") {
        curl->easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else {
        // Replaces only the verb; the POST options below still apply, so a PUT or DELETE sends its
        // body too.
        if (request->method != "POST") curl->easy_setopt(e, CURLOPT_CUSTOMREQUEST, request->method.c_str());
        // curl does not copy POSTFIELDS, so the Transfer keeps its own copy and later changes to
        // the request's body have no effect.
        t->body = request->body;
        curl->easy_setopt(e, CURLOPT_POST, 1L);
        curl->easy_setopt(e, CURLOPT_POSTFIELDS, t->body.data());
        // The explicit size lets a body contain zero bytes.
        curl->easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
    }
    // No "Expect: 100-continue" round trip for larger bodies.
    t->headers = curl->slist_append(t->headers, "Expect:");
    for (const auto& [name, value] : request->headers) {
        std::string line = name + ": " + value;
        // A line break would end this header and begin another, so the whole request is refused.
        // The handle has not been added yet, so dropping `t` is enough to clean up.
        if (line.find_first_of("\r\n") != std::string::npos) {
            request->Finish("header " + name + " holds a line break");
            return;
        }
        t->headers = curl->slist_append(t->headers, line.c_str());
    }
    curl->easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    curl->easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpSystem::WriteBody);
    // Moving `t` into the map below moves only the pointer, so this address stays valid.
    curl->easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    if (curl->multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) {
        request->Finish("curl_multi_add_handle failed");
        return;
    }
    transfers_.emplace(e, std::move(t));
}

// Finds the transfer by request identity. One that has already finished is no longer in the map,
// so nothing happens.
void HttpSystem::Abort(const std::shared_ptr<HttpRequest>& request) {
    if (!multi_) return;
    const CurlLibrary* curl = CurlLibrary::Get();
    for (auto it = transfers_.begin(); it != transfers_.end(); ++it) {
        if (it->second->request != request) continue;
        curl->multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(it->first));
        request->Finish("aborted");
        transfers_.erase(it);
        return;
    }
}

void HttpSystem::Poll(int waitMs) {
    if (!multi_ || transfers_.empty()) return;
    const CurlLibrary* curl = CurlLibrary::Get();
    auto* m = static_cast<CURLM*>(multi_);
    int running = 0;
    curl->multi_perform(m, &running);
    // Waits up to waitMs for network activity, then handles it in the same call; with 0 only work
    // that is ready now is done.
    if (waitMs > 0 && running > 0) {
        curl->multi_poll(m, nullptr, 0, waitMs, nullptr);
        curl->multi_perform(m, &running);
    }
    int queued = 0;
    while (CURLMsg* msg = curl->multi_info_read(m, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // Copied out now, because removing the handle below invalidates `msg`.
        CURL* e = msg->easy_handle;
        CURLcode code = msg->data.result;
        auto it = transfers_.find(e);
        if (it == transfers_.end()) continue;
        // Taken out of the map but kept alive until the end of this pass, since `e` and `request`
        // are still used.
        std::unique_ptr<Transfer> t = std::move(it->second);
        transfers_.erase(it);
        curl->multi_remove_handle(m, e);
        auto& request = *t->request;
        // An HTTP error such as 404 also counts as CURLE_OK, and its code goes into status.
        if (code == CURLE_OK) {
            long status = 0;
            curl->easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
            request.status = status;
            request.Finish({});
        } else if (t->tooLarge) {
            request.Finish("answer larger than " + std::to_string(request.maxResponseBytes) + " bytes");
        } else {
            request.Finish(curl->easy_strerror(code));
        }
    }
}

}  // namespace qe
