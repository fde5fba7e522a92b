#pragma once
#include <string>

namespace qe {

enum class AdvertResult { Finished, Skipped, Failed };

// Receives the advertising service's notifications, on the main thread.
class AdvertListener {
public:
    virtual ~AdvertListener() = default;
    virtual void OnAdvertReady(const std::string& placement) = 0;
    virtual void OnAdvertError(const std::string& message) = 0;
    virtual void OnAdvertStart(const std::string& placement) = 0;
    virtual void OnAdvertFinish(const std::string& placement, AdvertResult result) = 0;
};

}  // namespace qe
