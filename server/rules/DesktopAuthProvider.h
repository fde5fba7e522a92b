#pragma once
#include "server/rules/AuthProvider.h"

namespace qxs {

// No social network or games service can be asked from here, so no
// credentials are accepted: accounts are never linked on an unverified token.
class DesktopAuthProvider final : public AuthProvider {
public:
    std::optional<std::string> Verify(const nlohmann::json&) override { return std::nullopt; }
};

}  // namespace qxs
