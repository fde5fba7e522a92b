/*
 * Holds the process-wide advert provider, which is never null: the unavailable one fills in at the
 * start and for a null replacement.
 */
#include "engine/platform/AdvertService.h"

#include "engine/platform/UnavailableAdvertService.h"

namespace qe {
namespace {
std::unique_ptr<AdvertService>& Slot() {
    static std::unique_ptr<AdvertService> provider = std::make_unique<UnavailableAdvertService>();
    return provider;
}
}  // namespace

AdvertService& AdvertService::current() { return *Slot(); }

void AdvertService::SetCurrent(std::unique_ptr<AdvertService> provider) {
    // Destroys the previous provider, which ends references from current().
    Slot() = provider ? std::move(provider) : std::make_unique<UnavailableAdvertService>();
}

}  // namespace qe
