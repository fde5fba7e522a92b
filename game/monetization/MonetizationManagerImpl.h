#pragma once
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/platform/AdvertListener.h"
#include "engine/platform/AdvertService.h"

namespace qx {

enum class PlacementState : int32_t { Ready = 0, Waiting = 1, NotAvailable = 2 };

// The advertising manager: support and initialisation of the advert service,
// the pacing of forced post-rolls, readiness, showing an advert and telling
// the waiting caller whether it was watched to the end.
class MonetizationManagerImpl : public qe::Behaviour, public qe::AdvertListener {
    QE_COMPONENT(MonetizationManagerImpl)

    static constexpr const char* PlacementFreeGift = "freeGift";
    static constexpr const char* PlacementRefuelDeferred = "refuelDeferred";
    static constexpr const char* PlacementDoubleEarnings = "doubleEarnings";
    static constexpr const char* PlacementEndOfLevelPostRoll = "endOfLevelPostRoll";
    static constexpr const char* PlacementDuelsPostRoll = "duelsPostRoll";

    // The advertising service's identifier of this game.
    std::string gameId = "3141592";
    bool supported = false;
    // Unscaled time of the last advert event.
    float lastImpression = 0;
    // Post-roll credit earned by rewarded adverts watched to the end.
    int32_t adCount = 0;
    std::function<void(bool)> lastCallback;

    MonetizationManagerImpl() = default;
    MonetizationManagerImpl(const MonetizationManagerImpl& other) : qe::Behaviour(other), gameId(other.gameId) {}
    ~MonetizationManagerImpl() override;

    bool IsSupported() const;
    void Initialize();
    bool Pace(const std::string& placement);
    bool IsReady(const std::string& placement) const;
    PlacementState GetState(const std::string& placement) const;
    void Show(const std::string& placement, std::function<void(bool)> callback);
    float TimeSinceLastImpression() const;

    void OnAdvertReady(const std::string& placement) override;
    void OnAdvertError(const std::string& message) override;
    void OnAdvertStart(const std::string& placement) override;
    void OnAdvertFinish(const std::string& placement, qe::AdvertResult result) override;

    void Fields(qe::FieldVisitor& v) override {
        Behaviour::Fields(v);
        QE_FIELD(v, gameId);
    }
};

}  // namespace qx
