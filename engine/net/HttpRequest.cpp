/*
 * Looks up and replaces request headers by linear scan, and records how a request ended.
 */
#include "engine/net/HttpRequest.h"

#include <algorithm>
#include <cctype>

namespace qe {

namespace {
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts are needed because tolower is undefined for negative char values.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

void HttpRequest::SetHeader(const std::string& name, const std::string& value) {
    for (auto& h : headers) {
        if (SameName(h.first, name)) {
            h.second = value;
            return;
        }
    }
    headers.emplace_back(name, value);
}

const std::string* HttpRequest::FindHeader(const std::string& name) const {
    for (const auto& h : headers)
        if (SameName(h.first, name)) return &h.second;
    return nullptr;
}

// Empty text means success and keeps status and response; any other text clears both, so a partly
// received answer does not remain beside an error.
void HttpRequest::Finish(std::string transportError) {
    error = std::move(transportError);
    if (!error.empty()) {
        status = 0;
        response.clear();
    }
    progress_ = 1;
    done_ = true;
}

}  // namespace qe
