/*
 * Stands between the game and the advert service: it decides whether an advert is due, starts it
 * and turns the service's events into one answer for the caller. Show stores the callback,
 * OnAdvertStart mutes the sound, and OnAdvertFinish unmutes it and calls back. The time of the
 * last advert and the credit count are updated by those events and read by Pace. Initialize has to
 * run first, since it registers this object as the listener.
 */
#include "game/monetization/MonetizationManagerImpl.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/audio/AudioManager.h"
#include "game/online/ServerManager.h"
#include "game/platform/AndroidHelper.h"
#include "game/tutorial/Instructor.h"

namespace qx {

QE_REGISTER_COMPONENT(MonetizationManagerImpl);

// The service holds a plain pointer to this object, so it is taken back before the object goes.
MonetizationManagerImpl::~MonetizationManagerImpl() {
    if (supported) qe::AdvertService::current().SetListener(nullptr);
}

// The server's switch is read on each call and wins even after initialisation; the platform checks
// are skipped once supported is set.
bool MonetizationManagerImpl::IsSupported() const {
    if (ServerManager::RemoteConfiguration().disableAds) return false;
    if (supported) return true;
    return AndroidHelper::isGooglePlayServicesAvailable() && qe::AdvertService::current().isSupported();
}

void MonetizationManagerImpl::Initialize() {
    if (!IsSupported()) return;
    supported = true;
    auto& service = qe::AdvertService::current();
    // Registered before Initialize, because the service may report readiness from within that
    // call.
    service.SetListener(this);
    service.Initialize(gameId, false);
    // Counts as an impression, so the first end-of-level post-roll also waits the full interval.
    lastImpression = qe::Time::unscaledTime();
}

bool MonetizationManagerImpl::Pace(const std::string& placement) {
    const auto& config = ServerManager::RemoteConfiguration();
    // Zero turns off both kinds of post-roll, duels included.
    if (config.adFrequency == 0) return false;
    // With adFrequency 180 and the last advert at 10 seconds, a level ending at 190 is not yet
    // due, but one at 190.5 is. Duels ignore the interval. Other placements are never due here.
    bool due = (placement == PlacementEndOfLevelPostRoll &&
                TimeSinceLastImpression() > static_cast<float>(config.adFrequency) &&
                Instructor::IsTutorialCompleted()) ||
               (placement == PlacementDuelsPostRoll && config.duelAds);
    if (!due) return false;
    if (!config.adCounter || adCount <= 0) return true;
    // A rewarded advert watched earlier stands in for this one.
    --adCount;
    // The skipped advert restarts the interval as if it had been shown.
    lastImpression = qe::Time::unscaledTime();
    return false;
}

bool MonetizationManagerImpl::IsReady(const std::string& placement) const {
    return IsSupported() && qe::AdvertService::current().isReady(placement);
}

PlacementState MonetizationManagerImpl::GetState(const std::string& placement) const {
    switch (qe::AdvertService::current().GetPlacementState(placement)) {
        case qe::AdvertPlacementState::Ready: return PlacementState::Ready;
        case qe::AdvertPlacementState::Waiting: return PlacementState::Waiting;
        default: return PlacementState::NotAvailable;
    }
}

void MonetizationManagerImpl::Show(const std::string& placement, std::function<void(bool)> callback) {
    auto& service = qe::AdvertService::current();
    if (service.isReady(placement)) {
        // Stored before the service starts, since OnAdvertFinish takes it from here.
        lastCallback = std::move(callback);
        service.Show(placement);
    } else if (callback) {
        callback(false);
    }
}

float MonetizationManagerImpl::TimeSinceLastImpression() const { return qe::Time::unscaledTime() - lastImpression; }

void MonetizationManagerImpl::OnAdvertReady(const std::string&) {}

void MonetizationManagerImpl::OnAdvertError(const std::string& message) { qe::Log::Error(message); }

void MonetizationManagerImpl::OnAdvertStart(const std::string& placement) {
    ServerManager::LogEvent("ad.show", 0, nlohmann::json{{"placement", placement}});
    AudioManager::SetMute(true);
    lastImpression = qe::Time::unscaledTime();
}

void MonetizationManagerImpl::OnAdvertFinish(const std::string&, qe::AdvertResult result) {
    AudioManager::SetMute(false);
    // Moved out and cleared before the call, so a callback that shows another advert does not have
    // its new callback wiped.
    auto callback = std::move(lastCallback);
    lastCallback = nullptr;
    lastImpression = qe::Time::unscaledTime();
    bool finished = result == qe::AdvertResult::Finished;
    // The placement is not looked at: any advert watched to the end adds a credit while adCounter
    // is on.
    if (finished && ServerManager::RemoteConfiguration().adCounter) ++adCount;
    if (callback) callback(finished);
}

}  // namespace qx
