#include "engine/platform/LaunchOptions.h"

namespace qe {

LaunchOptions& LaunchOptions::current() {
    static LaunchOptions options;
    return options;
}

}  // namespace qe
