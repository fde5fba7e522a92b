/*
 * Lets game code reach the advertising manager through static calls, each passed on to the object
 * that instance() returns. The state, such as the waiting callback and the post-roll credit, lives
 * in that object.
 */
#pragma once
#include "game/core/ManagerWrapper.h"
#include "game/monetization/MonetizationManagerImpl.h"

namespace qx {

// Static facade of the advertising manager.
class MonetizationManager : public ManagerWrapper<MonetizationManagerImpl, MonetizationManagerImpl> {
public:
    using PlacementState = qx::PlacementState;
    // Taken from the implementation because Pace compares placements with those same texts.
    static constexpr const char* PlacementFreeGift = MonetizationManagerImpl::PlacementFreeGift;
    static constexpr const char* PlacementRefuelDeferred = MonetizationManagerImpl::PlacementRefuelDeferred;
    static constexpr const char* PlacementDoubleEarnings = MonetizationManagerImpl::PlacementDoubleEarnings;
    static constexpr const char* PlacementEndOfLevelPostRoll = MonetizationManagerImpl::PlacementEndOfLevelPostRoll;
    static constexpr const char* PlacementDuelsPostRoll = MonetizationManagerImpl::PlacementDuelsPostRoll;

    static bool IsSupported() { return instance()->IsSupported(); }
    static void Initialize() { instance()->Initialize(); }
    // Not a plain query: it can spend a post-roll credit and restart the pacing clock, so ask once
    // per advert opportunity.
    static bool Pace(const std::string& placement) { return instance()->Pace(placement); }
    static bool IsReady(const std::string& placement) { return instance()->IsReady(placement); }
    static PlacementState GetState(const std::string& placement) { return instance()->GetState(placement); }
    // When the placement is not ready, the callback gets false before this returns.
    static void Show(const std::string& placement, std::function<void(bool)> callback = nullptr) {
        instance()->Show(placement, std::move(callback));
    }
};

}  // namespace qx
