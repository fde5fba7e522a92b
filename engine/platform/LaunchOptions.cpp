/*
 * Keeps the process-wide launch options and turns the safe-area text into four numbers, checked
 * for form first and range second.
 */
#include "engine/platform/LaunchOptions.h"

#include <cmath>
#include <cstdlib>

namespace qe {

LaunchOptions& LaunchOptions::current() {
    static LaunchOptions options;
    return options;
}

bool LaunchOptions::ParseSafeArea(const std::string& text, float out[4], std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    const char* p = text.c_str();
    double v[4];
    for (int i = 0; i < 4; ++i) {
        char* end = nullptr;
        v[i] = std::strtod(p, &end);
        // strtod would skip leading blanks, so "1, 2,3,4" is refused by looking at the character
        // it started from.
        if (end == p || *p == ' ' || *p == '\t') return fail("expected four numbers x,y,width,height");
        p = end;
        if (i < 3) {
            if (*p != ',') return fail("expected four numbers x,y,width,height");
            ++p;
        }
    }
    if (*p != '\0') return fail("expected four numbers x,y,width,height");
    for (double d : v)
        if (!std::isfinite(d) || std::fabs(d) > kMaxSafeAreaPixels)
            return fail("each number must be a finite number of pixels from -100000 to 100000");
    if (!(v[2] > 0) || !(v[3] > 0)) return fail("the width and height must be above zero");
    // Reached only when the checks have passed, so a refused text leaves out untouched.
    for (int i = 0; i < 4; ++i) out[i] = static_cast<float>(v[i]);
    return true;
}

}  // namespace qe
