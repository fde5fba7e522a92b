#pragma once
#include <string>

#include "engine/core/FieldVisitor.h"

namespace qx {

// A language of the catalogue: its code ("de"), its own name ("Deutsch")
// for the language list, and its English name.
struct LanguageInfo {
    std::string code;
    std::string name;
    std::string englishName;

    void Fields(qe::FieldVisitor& v) {
        QE_FIELD(v, code);
        QE_FIELD(v, name);
        QE_FIELD(v, englishName);
    }
};

}  // namespace qx
