#pragma once
#include <optional>
#include <string>
#include <vector>

namespace qx {

// A message from the server for the menu to show.
class Message {
public:
    std::optional<std::string> title;
    std::optional<std::vector<std::optional<std::string>>> messages;
    std::optional<std::string> url;
};

}  // namespace qx
