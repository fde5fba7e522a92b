/*
 * Opens libcurl at run time and fills a table of function pointers through which callers reach it.
 * Get runs Open once per process and gives every caller the same result, so a failure is final and
 * is not retried. The table is handed out only after every symbol was found and curl's global
 * initialisation succeeded.
 */
#include "engine/net/CurlLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <string>

#include "engine/core/Log.h"

namespace qe {
namespace {
std::atomic<bool> g_loaded{false};

[[gnu::noinline]] void Missing(const char* name) {
    std::string message = "HTTP: libcurl has no ";
    message += name;
    Log::Error(message);
}

// F is deduced from the field, whose type comes from curl's own header, so the cast always matches
// the declared signature.
template <class F>
bool Bind(void* handle, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(handle, name));
    if (!out) Missing(name);
    return out != nullptr;
}

const CurlLibrary* Open() {
    // ABI 4 is every libcurl of the last twenty years.
    void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        Log::Error(std::string("HTTP: libcurl cannot be loaded (") + (why ? why : "unknown") + "); every request will fail");
        return nullptr;
    }
    static CurlLibrary lib;
    // The chain stops at the first symbol not found, so one name at most is logged.
    bool ok = Bind(handle, "curl_global_init", lib.global_init) && Bind(handle, "curl_easy_init", lib.easy_init) &&
              Bind(handle, "curl_easy_setopt", lib.easy_setopt) && Bind(handle, "curl_easy_getinfo", lib.easy_getinfo) &&
              Bind(handle, "curl_easy_cleanup", lib.easy_cleanup) &&
              Bind(handle, "curl_easy_strerror", lib.easy_strerror) && Bind(handle, "curl_multi_init", lib.multi_init) &&
              Bind(handle, "curl_multi_add_handle", lib.multi_add_handle) &&
              Bind(handle, "curl_multi_remove_handle", lib.multi_remove_handle) &&
              Bind(handle, "curl_multi_perform", lib.multi_perform) && Bind(handle, "curl_multi_poll", lib.multi_poll) &&
              Bind(handle, "curl_multi_info_read", lib.multi_info_read) &&
              Bind(handle, "curl_multi_cleanup", lib.multi_cleanup) && Bind(handle, "curl_slist_append", lib.slist_append) &&
              Bind(handle, "curl_slist_free_all", lib.slist_free_all) && Bind(handle, "curl_url", lib.url) &&
              Bind(handle, "curl_url_set", lib.url_set) && Bind(handle, "curl_url_get", lib.url_get) &&
              Bind(handle, "curl_url_cleanup", lib.url_cleanup) && Bind(handle, "curl_free", lib.free);
    // `ok` must be tested first: after a failed bind, global_init may still be null.
    if (!ok || lib.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        if (ok) Log::Error("HTTP: libcurl does not start; every request will fail");
        return nullptr;  // kept open: a half-bound library is not unloaded under anyone
    }
    // Set last, so a failed start leaves loaded() false.
    g_loaded = true;
    return &lib;
}
}  // namespace

const CurlLibrary* CurlLibrary::Get() {
    static std::once_flag once;
    static const CurlLibrary* lib = nullptr;
    // Threads arriving during the first call wait here until Open has returned, so they read the
    // final pointer.
    std::call_once(once, [] { lib = Open(); });
    return lib;
}

bool CurlLibrary::loaded() { return g_loaded; }

}  // namespace qe
