/*
 * Turns a finished HTTP request into a JSON object or none: response applies isValid first, then
 * hands the raw body to ParseObject.
 */
#include "game/online/WebRequestExtension.h"

namespace qx {

bool WebRequestExtension::isValid(const qe::HttpRequest& request) {
    return request.isDone() && !request.networkError() && request.status == 200 && !request.response.empty();
}

std::optional<nlohmann::json> WebRequestExtension::response(const qe::HttpRequest& request) {
    if (!isValid(request)) return std::nullopt;
    return ParseObject(request.response.data(), request.response.size());
}

std::optional<nlohmann::json> WebRequestExtension::ParseObject(const uint8_t* data, size_t size) {
    // With exceptions off, malformed text comes back as a discarded value.
    nlohmann::json parsed = nlohmann::json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    return parsed;
}

}  // namespace qx
