#pragma once
#include <string>

namespace qx {

// A menu component that may take a key press before the menu's default
// handling (navigation, and the quit prompt on Escape). `key` is the key's
// lower-case name ("escape", "left", "return"; a game pad's B arrives as
// "escape", its A as "return"). True when the key was used.
class IKeyListener {
public:
    virtual ~IKeyListener() = default;
    virtual bool OnKeyDown(const std::string& key) = 0;
    // An open dialog: the keys it lets through go to the focused button,
    // never to the panels below it.
    virtual bool BlocksKeysBelow() const { return false; }
};

}  // namespace qx
