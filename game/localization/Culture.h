#pragma once
#include <string>
#include <vector>

namespace qx {

// Number formatting conventions of a language.
struct Culture {
    std::string name = "en";
    std::string numberDecimalSeparator = ".";
    std::string numberGroupSeparator = ",";
    // Digits per group from the right; the last size repeats (Hindi: 3, 2).
    std::vector<int> numberGroupSizes{3};

    // The conventions for a language code; English ones for an unknown code.
    static Culture ForLanguage(const std::string& code);
};

}  // namespace qx
