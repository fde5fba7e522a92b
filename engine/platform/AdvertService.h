#pragma once
#include <memory>
#include <string>

#include "engine/platform/AdvertListener.h"

namespace qe {

enum class AdvertPlacementState { Ready, Waiting, NotAvailable, Disabled, NoFill };

// The platform's video-advert service, addressed by placement names.
class AdvertService {
public:
    virtual ~AdvertService() = default;
    virtual bool isSupported() const = 0;
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual void SetListener(AdvertListener* listener) = 0;
    virtual bool isReady(const std::string& placement) const = 0;
    virtual AdvertPlacementState GetPlacementState(const std::string& placement) const = 0;
    // Shows the placement; the listener hears its start and finish.
    virtual void Show(const std::string& placement) = 0;

    // The provider in use; by default one that reports adverts as unsupported.
    static AdvertService& current();
    // Replaces the provider (platform start-up, tests); null restores the default.
    static void SetCurrent(std::unique_ptr<AdvertService> provider);
};

}  // namespace qe
