#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace qxs {

// Checks login credentials ({"provider": ..., "token"/"authCode": ...}) with
// the provider and gives the account id they prove, or none.
class AuthProvider {
public:
    virtual ~AuthProvider() = default;
    virtual std::optional<std::string> Verify(const nlohmann::json& credentials) = 0;
};

}  // namespace qxs
