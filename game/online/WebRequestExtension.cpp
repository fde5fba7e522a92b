#include "game/online/WebRequestExtension.h"

namespace qx {

bool WebRequestExtension::isValid(const qe::HttpRequest& request) {
    return request.isDone() && !request.networkError() && request.status == 200 && !request.response.empty();
}

std::optional<nlohmann::json> WebRequestExtension::response(const qe::HttpRequest& request) {
    if (!isValid(request)) return std::nullopt;
    const auto& bytes = request.response;
    nlohmann::json parsed = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    return parsed;
}

}  // namespace qx
