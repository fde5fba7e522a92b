#pragma once
#include <string>

namespace qxs {

// Invite codes: short random codes of letters and digits without the look-alikes.
class InviteCode {
public:
    static std::string New();
    static bool Plausible(const std::string& code);
    // The code of an invitation link ("…/i/<code>"), or "" for any other link.
    static std::string FromLink(const std::string& url);
};

}  // namespace qxs
