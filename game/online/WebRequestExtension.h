#pragma once
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/net/HttpRequest.h"

namespace qx {

// How the client reads a finished request: only a 200 answer with a body
// counts, and only a JSON object is an answer.
class WebRequestExtension {
public:
    // No network error, status exactly 200 and at least one byte of body.
    static bool isValid(const qe::HttpRequest& request);
    // The body as a JSON object when the request is valid; none otherwise
    // (not JSON, not valid UTF-8, or another top-level type).
    static std::optional<nlohmann::json> response(const qe::HttpRequest& request);
    // The bytes as a JSON object, or none.
    static std::optional<nlohmann::json> ParseObject(const uint8_t* data, size_t size);
};

}  // namespace qx
