/*
 * Turns the two identity headers into a stored profile or binding, and ends the request with an
 * HttpError when they do not fit together. Header values pass through NormalGuid first, so lookups
 * and device comparisons see one lower-case spelling. The strict readers demand both headers and a
 * known profile; the optional ones answer none for an unknown player but still refuse a known
 * profile sent with the wrong device.
 */
#include "server/http/Identity.h"

#include <httplib.h>

#include <cctype>

#include "server/http/HttpError.h"

namespace qxs {

// Dashes must stand at 8, 13, 18 and 23, and the other 32 characters must be hex digits. `out`
// starts as all dashes, so only the digits are written. A GUID in braces is 38 characters long and
// gives "".
std::string Identity::NormalGuid(const std::string& text) {
    if (text.size() != 36) return {};
    std::string out(36, '-');
    for (size_t i = 0; i < 36; ++i) {
        char c = text[i];
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash) {
            if (c != '-') return {};
        } else {
            // The cast matters: a negative char passed to isxdigit or tolower is undefined
            // behaviour.
            if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
            out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return out;
}

bool Identity::IsGuid(const std::string& text) { return !NormalGuid(text).empty(); }

std::optional<std::string> Identity::Header(const httplib::Request& request, const char* name) {
    if (!request.has_header(name)) return std::nullopt;
    std::string g = NormalGuid(request.get_header_value(name));
    if (g.empty() || g == "00000000-0000-0000-0000-000000000000") return std::nullopt;
    return g;
}

ProfileRecord Identity::Require(const httplib::Request& request, Repository& repository) {
    auto profile = Header(request, "QX-Profile-UUID");
    auto device = Header(request, "QX-Device-UUID");
    if (!profile || !device) throw HttpError(401, "identity required");
    auto p = repository.ProfileByUuid(*profile);
    if (!p) throw HttpError(401, "unknown profile");
    if (p->device != *device) throw HttpError(403, "the profile belongs to another device");
    return *p;
}

std::optional<ProfileRecord> Identity::Optional(const httplib::Request& request, Repository& repository) {
    if (!request.has_header("QX-Profile-UUID") && !request.has_header("QX-Device-UUID")) return std::nullopt;
    auto profile = Header(request, "QX-Profile-UUID");
    if (!profile) return std::nullopt;
    auto p = repository.ProfileByUuid(*profile);
    if (!p) return std::nullopt;  // a player the server does not know yet
    // A missing device header reads as none, which differs from any stored device, so a known
    // profile sent alone ends in 403.
    if (p->device != Header(request, "QX-Device-UUID")) throw HttpError(403, "the profile belongs to another device");
    return p;
}

ProfileBinding Identity::RequireBinding(const httplib::Request& request, Repository& repository) {
    auto profile = Header(request, "QX-Profile-UUID");
    auto device = Header(request, "QX-Device-UUID");
    if (!profile || !device) throw HttpError(401, "identity required");
    auto b = repository.BindingByUuid(*profile);
    if (!b) throw HttpError(401, "unknown profile");
    if (b->device != *device) throw HttpError(403, "the profile belongs to another device");
    return *b;
}

namespace {
// The steps of Optional with the lookup passed in as `read`, which is called only with a
// well-formed GUID.
template <typename Read>
std::optional<ProfileBinding> OptionalOf(const httplib::Request& request, Read read) {
    if (!request.has_header("QX-Profile-UUID") && !request.has_header("QX-Device-UUID")) return std::nullopt;
    auto profile = Identity::Header(request, "QX-Profile-UUID");
    if (!profile) return std::nullopt;
    auto b = read(*profile);
    if (!b) return std::nullopt;  // a player the server does not know yet
    if (b->device != Identity::Header(request, "QX-Device-UUID"))
        throw HttpError(403, "the profile belongs to another device");
    return b;
}
}  // namespace

// The level is captured in the lookup, so the binding and the score come from one repository call.
std::optional<ProfileBinding> Identity::OptionalBindingWithScore(const httplib::Request& request, Repository& repository,
                                                                 const std::string& level) {
    return OptionalOf(request, [&](const std::string& uuid) { return repository.BindingWithScore(uuid, level); });
}

}  // namespace qxs
