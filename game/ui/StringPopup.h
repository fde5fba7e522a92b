#pragma once

namespace qx {

// A hint for the content editor: the field it marks is edited as a choice
// among the stored-preference keys. The game itself never reads it.
struct StringPopup {
    enum class List { Preferences = 0 };
    List list = List::Preferences;
};

}  // namespace qx
