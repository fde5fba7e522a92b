#pragma once
#include <optional>
#include <string>

#include "server/storage/ProfileRecord.h"
#include "server/storage/Repository.h"

namespace httplib {
struct Request;
}

namespace qxs {

// The identity headers: a profile is only ever used together with the device
// it is bound to.
class Identity {
public:
    // The header's GUID in lower-case text form, or none when absent or malformed.
    static std::optional<std::string> Header(const httplib::Request& request, const char* name);
    // The caller's profile; 401 without a known profile and device, 403 when
    // the profile belongs to another device.
    static ProfileRecord Require(const httplib::Request& request, Repository& repository);
    // Like Require when identity headers are sent; none when they are not.
    static std::optional<ProfileRecord> Optional(const httplib::Request& request, Repository& repository);
    // The checks of Require on the profile's binding alone, for requests
    // that need no more of the profile (it may be served from memory).
    static ProfileBinding RequireBinding(const httplib::Request& request, Repository& repository);
    // Like Optional, read fresh with the player's score of `level`.
    static std::optional<ProfileBinding> OptionalBindingWithScore(const httplib::Request& request, Repository& repository,
                                                                  const std::string& level);
    static bool IsGuid(const std::string& text);
    static std::string NormalGuid(const std::string& text);  // "" when not a GUID
};

}  // namespace qxs
