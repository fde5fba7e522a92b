#pragma once
#include <functional>
#include <string>

namespace qx {

// Device facts that come from the Android system on devices. The desktop
// build answers as a phone that is not a television, unless started with
// `--tv`.
class AndroidHelper {
public:
    static bool isAndroidTV();
    // The Android API level; the desktop build reports a current one.
    static int sdkInt();
    // Whether the platform's app services (adverts, games services) exist.
    // The desktop build brings its own stand-ins for them, so: true.
    static bool isGooglePlayServicesAvailable();
    // Asks for the device's push token, delivered later to `receive`. The
    // desktop build has no push service, so no token ever arrives.
    static void getFCMToken(std::function<void(const std::string&)> receive);
};

}  // namespace qx
