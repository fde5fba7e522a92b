#pragma once
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace qe {

namespace detail {
template <class T>
std::string ToText(const T& value) {
    if constexpr (std::is_convertible_v<T, std::string_view>) {
        return std::string(std::string_view(value));
    } else {
        std::ostringstream out;
        out << value;
        return out.str();
    }
}
std::string FormatIndexed(std::string_view pattern, const std::vector<std::string>& args);
}  // namespace detail

// Composite formatting with numbered placeholders: Format("{0} of {1}", 3, 5).
// "{{" and "}}" stand for literal braces; a placeholder without an argument is
// left as written.
template <class... Args>
std::string Format(std::string_view pattern, const Args&... args) {
    return detail::FormatIndexed(pattern, {detail::ToText(args)...});
}

}  // namespace qe
