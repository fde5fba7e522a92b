#include "game/online/ServerManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsHelper.h"
#include "game/core/Utility.h"

namespace qx {
namespace {
qe::Ref<ServerManager>& Live() {
    static qe::Ref<ServerManager> live;
    return live;
}
}  // namespace

QE_REGISTER_COMPONENT(ServerManager);

ServerManager* ServerManager::instance() { return Live().get(); }

void ServerManager::Awake() {
    if (!Live()) {
        Live() = this;
        _privacy.reset();  // a new client asks for the privacy state again
    }
    qe::DontDestroyOnLoad(gameObject());
    LoadRemoteConfiguration();
}

void ServerManager::LoadRemoteConfiguration() {
    auto stored = Utility::ReadData<qx::RemoteConfiguration>(RemoteConfigurationName);
    if (stored && stored->version == qe::Application::version()) {
        remoteConfiguration = *stored;
        if (remoteConfiguration.defaults) PlayerPrefsHelper::SetDefaults(*remoteConfiguration.defaults);
    } else {
        remoteConfiguration = qx::RemoteConfiguration();
    }
}

void ServerManager::SaveRemoteConfiguration() {
    remoteConfiguration.version = qe::Application::version();
    Utility::WriteData(RemoteConfigurationName, remoteConfiguration);
    if (remoteConfiguration.defaults) PlayerPrefsHelper::SetDefaults(*remoteConfiguration.defaults);
}

void ServerManager::OnDestroy() {
    if (Live().get() == this) Live() = nullptr;
}

const qx::RemoteConfiguration& ServerManager::RemoteConfiguration() {
    static const qx::RemoteConfiguration defaults;
    return instance() ? instance()->remoteConfiguration : defaults;
}

const std::optional<nlohmann::json>& ServerManager::Privacy() { return _privacy; }

bool ServerManager::Initialized() { return instance() && instance()->_initialized; }

void ServerManager::LoadPrivacy() {
    auto* s = instance();
    if (!s) return;
    // Without a server the request cannot be made: it has finished, failed.
    if (!s->serverConfigured()) {
        _privacy = nlohmann::json::object();
        return;
    }
    qe::Ref<ServerManager> self(s);
    s->RequestPrivacy([self] {
        if (self) _privacy = nlohmann::json::object();  // set whatever the answer
    });
}

void ServerManager::SendStart(const std::string& url) {
    auto* s = instance();
    if (!s) return;
    s->started = true;
    if (!s->serverConfigured()) {
        s->FinishStart();
        return;
    }
    qe::Ref<ServerManager> self(s);
    s->RequestStart(url, [self] {
        if (self) self->FinishStart();
    });
}

void ServerManager::FinishStart() {
    // Finished with or without success: the game goes on, offline if need be.
    _initialized = true;
    if (GameManager::HasInstance()) GameManager::StateChanged();
}

void ServerManager::RequestPrivacy(std::function<void()> done) { done(); }
void ServerManager::RequestStart(const std::string&, std::function<void()> done) { done(); }

void ServerManager::Auth(const nlohmann::json& data) {
    if (auto* s = instance()) s->RequestAuth(data);
}

void ServerManager::BuyLevel(const Level& level, const Price& price) {
    if (auto* s = instance()) s->RequestBuyLevel(level, price);
}

void ServerManager::BuyVehicle(const std::string& vehicle, int32_t gems, int32_t coins,
                               std::function<void(bool)> callback) {
    if (auto* s = instance()) s->RequestBuyVehicle(vehicle, gems, coins, std::move(callback));
    else if (callback) callback(false);
}

void ServerManager::BuyUpgrade(const std::string& vehicle, int32_t upgrade, int32_t level, int32_t gems, int32_t coins,
                               std::function<void(bool)> callback) {
    if (auto* s = instance()) s->RequestBuyUpgrade(vehicle, upgrade, level, gems, coins, std::move(callback));
    else if (callback) callback(false);
}

void ServerManager::SendRide(const qe::Guid& uuid, const qe::Guid& duel, const std::string& world,
                             const std::string& level, const std::string& vehicle,
                             const std::vector<int32_t>& upgradeLevels, const std::string& cause, const PlayerState::Score& score,
                             int32_t coins, int32_t refueled, int32_t coasted, std::function<void(bool)> callback) {
    if (auto* s = instance())
        s->RequestSendRide(uuid, duel, world, level, vehicle, upgradeLevels, cause, score, coins, refueled, coasted,
                           std::move(callback));
    else if (callback) callback(false);
}

void ServerManager::UpdateState(const std::string&, int32_t, int32_t) {}
bool ServerManager::HasDailyReward() { return instance() && instance()->dailyReward.has_value(); }

std::optional<DailyReward> ServerManager::GetDailyReward() {
    auto* s = instance();
    if (!s) return std::nullopt;
    std::optional<DailyReward> reward = std::move(s->dailyReward);
    s->dailyReward.reset();
    return reward;
}

void ServerManager::ConsumeDailyReward(int32_t) {}

void ServerManager::LogEvent(const std::string&, int32_t, const std::optional<nlohmann::json>&) {}

void ServerManager::DownloadFile(const std::string& url, std::function<void(std::optional<std::string>)> callback) {
    if (auto* s = instance()) s->RequestDownloadFile(url, std::move(callback));
    else if (callback) callback(std::nullopt);
}

void ServerManager::UploadGhost(const qe::Guid&, const std::vector<uint8_t>&) {}

void ServerManager::SendDuel(const Duel&, std::function<void(std::optional<Duel>)> callback) {
    if (callback) callback(std::nullopt);
}

void ServerManager::GetLeaderboard(const std::string&, const std::string&,
                                   std::function<void(std::optional<nlohmann::json>)> callback) {
    if (callback) callback(std::nullopt);
}

void ServerManager::DeleteFlag(const std::string&) {}

void ServerManager::RegisterDevice(const std::string& service, const std::string& token) {
    if (auto* s = instance()) s->RequestRegisterDevice(service, token);
}

void ServerManager::RequestAuth(const nlohmann::json&) {}
void ServerManager::RequestRegisterDevice(const std::string&, const std::string&) {}
void ServerManager::RequestBuyLevel(const Level&, const Price&) {}

void ServerManager::RequestBuyVehicle(const std::string&, int32_t, int32_t, std::function<void(bool)> callback) {
    if (callback) callback(false);
}

void ServerManager::RequestBuyUpgrade(const std::string&, int32_t, int32_t, int32_t, int32_t,
                                      std::function<void(bool)> callback) {
    if (callback) callback(false);
}

void ServerManager::RequestSendRide(const qe::Guid&, const qe::Guid&, const std::string&, const std::string&,
                                    const std::string&, const std::vector<int32_t>&, const std::string&, const PlayerState::Score&,
                                    int32_t, int32_t, int32_t, std::function<void(bool)> callback) {
    if (callback) callback(false);
}

void ServerManager::RequestDownloadFile(const std::string&, std::function<void(std::optional<std::string>)> callback) {
    if (callback) callback(std::nullopt);
}

}  // namespace qx
