/*
 * Keeps the process-wide identifier provider and creates the default only when asked for it.
 */
#include "engine/platform/AdvertisingIdentifier.h"

namespace qe {
namespace {
std::unique_ptr<AdvertisingIdentifier>& AdvertisingIdentifierProvider() {
    static std::unique_ptr<AdvertisingIdentifier> p;
    return p;
}
}  // namespace

AdvertisingIdentifier& AdvertisingIdentifier::current() {
    if (!AdvertisingIdentifierProvider()) AdvertisingIdentifierProvider() = std::make_unique<UnavailableAdvertisingIdentifier>();
    return *AdvertisingIdentifierProvider();
}

void AdvertisingIdentifier::SetCurrent(std::unique_ptr<AdvertisingIdentifier> provider) {
    // Null just empties the slot, and the next current() refills it. Earlier references end here.
    AdvertisingIdentifierProvider() = std::move(provider);
}

}  // namespace qe
