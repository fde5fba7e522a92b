/*
 * Answers device questions with fixed values, except the television check, which reads the launch
 * options; the token callback is dropped uncalled.
 */
#include "game/platform/AndroidHelper.h"

#include "engine/platform/LaunchOptions.h"

namespace qx {

bool AndroidHelper::isAndroidTV() { return qe::LaunchOptions::current().tv; }

int AndroidHelper::sdkInt() { return 33; }

bool AndroidHelper::isGooglePlayServicesAvailable() { return true; }

}  // namespace qx

namespace qx {

void AndroidHelper::getFCMToken(std::function<void(const std::string&)>) {}

}  // namespace qx
