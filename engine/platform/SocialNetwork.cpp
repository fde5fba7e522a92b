/*
 * Holds the process's single social-network provider, falling back to the unavailable one when
 * none is set; a replaced provider is destroyed, so references to it end there.
 */
#include "engine/platform/SocialNetwork.h"

namespace qe {
namespace {
std::unique_ptr<SocialNetwork>& SocialNetworkProvider() {
    static std::unique_ptr<SocialNetwork> p;
    return p;
}
}  // namespace

SocialNetwork& SocialNetwork::current() {
    if (!SocialNetworkProvider()) SocialNetworkProvider() = std::make_unique<UnavailableSocialNetwork>();
    return *SocialNetworkProvider();
}

void SocialNetwork::SetCurrent(std::unique_ptr<SocialNetwork> provider) { SocialNetworkProvider() = std::move(provider); }

}  // namespace qe
