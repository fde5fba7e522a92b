#pragma once
// Checks of command-line values shared by quarrix and quarrix-tool. Their
// messages name plain bounds ("from 1 to 16384"), never a type's limits.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <CLI/CLI.hpp>

namespace qx::app {

class ArgumentChecks {
public:
    // A finite number from `min` to `max` (both inclusive); `whole` also
    // refuses fractions. `aboveMin` makes the lower bound exclusive.
    static CLI::Validator Number(double min, double max, bool whole = false, bool aboveMin = false) {
        std::string range = (aboveMin ? "above " + Text(min) + " and up to " : "from " + Text(min) + " to ") + Text(max);
        std::string what = (whole ? "a whole number " : "a number ") + range;
        return CLI::Validator(
            [=](std::string& input) -> std::string {
                const char* begin = input.c_str();
                char* end = nullptr;
                double v = std::strtod(begin, &end);
                bool ok = end != begin && *end == '\0' && std::isfinite(v) && (aboveMin ? v > min : v >= min) &&
                          v <= max && (!whole || v == std::floor(v));
                return ok ? std::string() : "\"" + input + "\" is not " + what;
            },
            what);
    }

    // A folder name: refuses the empty text (which would mean "the default
    // folder" and silently use the player's real data).
    static CLI::Validator Folder() {
        return CLI::Validator(
            [](std::string& input) -> std::string { return input.empty() ? "needs a folder, not an empty text" : ""; },
            "FOLDER");
    }

    // Short text of a bound: whole numbers in full, others with 6 digits.
    static std::string Text(double v) {
        char buffer[32];
        if (v == std::floor(v) && std::fabs(v) < 1e15) std::snprintf(buffer, sizeof buffer, "%.0f", v);
        else std::snprintf(buffer, sizeof buffer, "%g", v);
        return buffer;
    }
};

}  // namespace qx::app
