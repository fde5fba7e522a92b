/*
 * Finds a language's number separators and digit grouping in a fixed table, by exact match of the
 * code.
 */
#include "game/localization/Culture.h"

namespace qx {
namespace {
const char* const kNbsp = "\u00A0";

struct Row {
    const char* code;
    const char* decimal;
    const char* group;
    std::vector<int> sizes;
};

const std::vector<Row>& Rows() {
    // Built on the first call and shared by later ones, so a lookup only walks the list.
    static const std::vector<Row> rows = {
        {"en", ".", ",", {3}},   {"de", ",", ".", {3}},   {"es", ",", ".", {3}},   {"fr", ",", kNbsp, {3}},
        {"ru", ",", kNbsp, {3}}, {"hi", ".", ",", {3, 2}}, {"it", ",", ".", {3}},   {"pt", ",", ".", {3}},
        {"nl", ",", ".", {3}},   {"pl", ",", kNbsp, {3}}, {"tr", ",", ".", {3}},   {"uk", ",", kNbsp, {3}},
        {"cs", ",", kNbsp, {3}}, {"sv", ",", kNbsp, {3}}, {"ja", ".", ",", {3}},   {"zh", ".", ",", {3}},
        {"ko", ".", ",", {3}},
    };
    return rows;
}
}  // namespace

Culture Culture::ForLanguage(const std::string& code) {
    for (const Row& r : Rows())
        if (code == r.code) return Culture{code, r.decimal, r.group, r.sizes};
    // A new Culture already holds the English conventions, so only the name is set. The match is
    // exact, so "de-AT" also ends here and gets "." and ",", not the German row.
    Culture c;
    c.name = code;
    return c;
}

}  // namespace qx
