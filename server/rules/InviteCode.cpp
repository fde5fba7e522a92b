/*
 * Makes random invite codes and picks codes out of links; FromLink passes what it finds through
 * Plausible before returning it.
 */
#include "server/rules/InviteCode.h"

#include <random>

namespace qxs {
namespace {
constexpr char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
}

std::string InviteCode::New() {
    thread_local std::mt19937_64 rng{std::random_device{}()};
    // sizeof counts the closing zero, so the last of the 32 letters has index 33 - 2 = 31.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kAlphabet) - 2);
    std::string code(8, 'A');
    for (char& c : code) c = kAlphabet[pick(rng)];
    return code;
}

bool InviteCode::Plausible(const std::string& code) {
    if (code.empty() || code.size() > 32) return false;
    for (char c : code)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

std::string InviteCode::FromLink(const std::string& url) {
    auto scheme = url.find("://");
    if (scheme == std::string::npos) return {};
    auto slash = url.find('/', scheme + 3);
    if (slash == std::string::npos) return {};
    std::string path = url.substr(slash);
    // Cut before the check: "/i/ABC?x=1" gives "ABC", while "/i/ABC/" fails because of the slash.
    if (auto q = path.find_first_of("?#"); q != std::string::npos) path.resize(q);
    if (path.rfind("/i/", 0) != 0) return {};
    std::string code = path.substr(3);
    return Plausible(code) ? code : std::string();
}

}  // namespace qxs
