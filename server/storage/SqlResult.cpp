/*
 * Reads cells of a SQL result as the type the caller wants, whichever type the cell actually
 * holds. Each getter finds its cell through one bounds-checked helper, then tries the variant's
 * alternatives in turn and converts the one it finds. A missing cell, a null or a type with no
 * conversion yields the default, or an empty vector for bytes, so callers needn't check the row
 * count first.
 */
#include "server/storage/SqlResult.h"

#include <cstdlib>

namespace qxs {
namespace {
// The returned pointer aims into the result's own rows, so it is valid only while they stay
// unchanged.
const SqlValue* Cell(const SqlResult& r, size_t row, size_t column) {
    if (row >= r.rows.size() || column >= r.rows[row].size()) return nullptr;
    return &r.rows[row][column];
}
}  // namespace

bool SqlResult::IsNull(size_t row, size_t column) const {
    const SqlValue* v = Cell(*this, row, column);
    // A position outside the result counts as null too, so true doesn't prove that the row exists.
    return !v || std::holds_alternative<std::monostate>(*v);
}

int64_t SqlResult::Int(size_t row, size_t column, int64_t def) const {
    const SqlValue* v = Cell(*this, row, column);
    if (!v) return def;
    if (auto* i = std::get_if<int64_t>(v)) return *i;
    // The cast drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
    if (auto* d = std::get_if<double>(v)) return static_cast<int64_t>(*d);
    if (auto* s = std::get_if<std::string>(v)) {
        if (s->empty()) return def;
        // Booleans may arrive as text; they must be matched before strtoll, which would turn "t"
        // into 0.
        if (*s == "t" || *s == "true") return 1;
        if (*s == "f" || *s == "false") return 0;
        // Parsing stops at the first non-digit, so "12ab" gives 12, and text without a leading
        // number gives 0, not def.
        return std::strtoll(s->c_str(), nullptr, 10);
    }
    return def;
}

double SqlResult::Real(size_t row, size_t column, double def) const {
    const SqlValue* v = Cell(*this, row, column);
    if (!v) return def;
    if (auto* d = std::get_if<double>(v)) return *d;
    if (auto* i = std::get_if<int64_t>(v)) return static_cast<double>(*i);
    if (auto* s = std::get_if<std::string>(v)) return s->empty() ? def : std::strtod(s->c_str(), nullptr);
    return def;
}

std::string SqlResult::Text(size_t row, size_t column, const std::string& def) const {
    const SqlValue* v = Cell(*this, row, column);
    if (!v) return def;
    if (auto* s = std::get_if<std::string>(v)) return *s;
    if (auto* i = std::get_if<int64_t>(v)) return std::to_string(*i);
    // to_string writes six decimals, so 0.5 becomes "0.500000".
    if (auto* d = std::get_if<double>(v)) return std::to_string(*d);
    if (auto* b = std::get_if<SqlBlob>(v)) return std::string(b->bytes.begin(), b->bytes.end());
    return def;
}

std::vector<uint8_t> SqlResult::Bytes(size_t row, size_t column) const {
    const SqlValue* v = Cell(*this, row, column);
    if (!v) return {};
    if (auto* b = std::get_if<SqlBlob>(v)) return b->bytes;
    if (auto* s = std::get_if<std::string>(v)) return {s->begin(), s->end()};
    return {};
}

}  // namespace qxs
