#pragma once
#include <string>

namespace qe {

// A component that may consume a key press before navigation sees it. Returns true when it used the key.
class IKeyHandler {
public:
    virtual ~IKeyHandler() = default;
    // `key` is the key's name in lower case ("return", "escape", "up", "r", ...).
    virtual bool OnKey(const std::string& key, bool down) = 0;
};

}  // namespace qe
