#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Guid.h"
#include "game/core/PlayerState.h"
#include "game/online/DailyReward.h"
#include "game/online/Duel.h"
#include "game/online/RemoteConfiguration.h"

namespace qx {

class Level;
class Price;

// The game-server client. Every server operation is a static entry point that
// works on the one live client; while no client exists (before the intro
// creates it, in tools, or offline builds) the entry points do nothing,
// except that callers waiting for an answer are told at once that it failed,
// as they would be by an unreachable server. The live client carries out the
// requests in its virtual members.
class ServerManager : public qe::Behaviour {
    QE_COMPONENT(ServerManager)

    static ServerManager* instance();

    bool started = false;
    bool _initialized = false;
    qx::RemoteConfiguration remoteConfiguration;
    // The game server's API base address and its results service's base
    // address (authored in the client's template). Without an API address no
    // server is configured: requests cannot be made and finish at once.
    std::string masterEndpoint;
    std::string resultsEndpoint;

    // The live client's remote configuration, or the defaults without a client.
    static const qx::RemoteConfiguration& RemoteConfiguration();
    // The privacy state has been received (or none yet).
    static const std::optional<nlohmann::json>& Privacy();
    static bool Initialized();

    static void LoadPrivacy();
    static void SendStart(const std::string& url);
    static void Auth(const nlohmann::json& data);
    static void BuyLevel(const Level& level, const Price& price);
    static void BuyVehicle(const std::string& vehicle, int32_t gems, int32_t coins, std::function<void(bool)> callback);
    static void BuyUpgrade(const std::string& vehicle, int32_t upgrade, int32_t level, int32_t gems, int32_t coins,
                           std::function<void(bool)> callback);
    static void SendRide(const qe::Guid& uuid, const qe::Guid& duel, const std::string& world, const std::string& level,
                         const std::string& vehicle, const std::vector<int32_t>& upgradeLevels, const std::string& cause,
                         const PlayerState::Score& score, int32_t coins, int32_t refueled, int32_t coasted,
                         std::function<void(bool)> callback);
    // Uploads the ghost of a ride the server asked for.
    static void UploadGhost(const qe::Guid& ride, const std::vector<uint8_t>& bytes);
    // Sends a duel rematch; the callback gets the new duel, or none.
    static void SendDuel(const Duel& duel, std::function<void(std::optional<Duel>)> callback);
    // A level's leaderboard in a scope ("friends", "world"): its JSON answer,
    // or none (at once without a server).
    static void GetLeaderboard(const std::string& level, const std::string& scope,
                               std::function<void(std::optional<nlohmann::json>)> callback);
    // Clears a best score's server flag.
    static void DeleteFlag(const std::string& level);
    // Registers the device's push service and token.
    static void RegisterDevice(const std::string& service, const std::string& token);
    // Sends a usage event; `data` may be none.
    static void LogEvent(const std::string& eventName, int32_t value, const std::optional<nlohmann::json>& data);
    static void UpdateState(const std::string& context, int32_t gems, int32_t coins);
    // The daily reward the server offered and no screen has taken yet.
    std::optional<DailyReward> dailyReward;
    static bool HasDailyReward();
    // Takes the pending daily reward out (none without one or without a client).
    static std::optional<DailyReward> GetDailyReward();
    // Reports the day of the daily reward as collected.
    static void ConsumeDailyReward(int32_t day);
    // Downloads `url` into a temporary file; `callback` gets its path, or none.
    static void DownloadFile(const std::string& url, std::function<void(std::optional<std::string>)> callback);

    static constexpr const char* RemoteConfigurationName = "remote_configuration";
    // Reads the stored configuration; one stored by another app version, or
    // none, gives the defaults. Stored preference defaults are applied.
    void LoadRemoteConfiguration();
    // Stores the configuration under the app's version.
    void SaveRemoteConfiguration();

    void Awake() override;
    void OnDestroy() override;
    void Fields(qe::FieldVisitor& v) override {
        Behaviour::Fields(v);
        QE_FIELD(v, masterEndpoint);
        QE_FIELD(v, resultsEndpoint);
    }

    // A server is configured for this client.
    bool serverConfigured() const { return !masterEndpoint.empty(); }

protected:
    // The privacy request to a configured server; `done` runs once it has
    // finished, whatever its result (a server that never answers never calls it).
    virtual void RequestPrivacy(std::function<void()> done);
    // The start request to a configured server; `done` runs once it has
    // finished, with or without success.
    virtual void RequestStart(const std::string& url, std::function<void()> done);
    // Requests carried out by the live client. Until requests reach a server
    // they answer as an unreachable server would.
    virtual void RequestAuth(const nlohmann::json& data);
    virtual void RequestBuyLevel(const Level& level, const Price& price);
    virtual void RequestBuyVehicle(const std::string& vehicle, int32_t gems, int32_t coins,
                                   std::function<void(bool)> callback);
    virtual void RequestBuyUpgrade(const std::string& vehicle, int32_t upgrade, int32_t level, int32_t gems,
                                   int32_t coins, std::function<void(bool)> callback);
    virtual void RequestSendRide(const qe::Guid& uuid, const qe::Guid& duel, const std::string& world,
                                 const std::string& level, const std::string& vehicle,
                                 const std::vector<int32_t>& upgradeLevels, const std::string& cause,
                                 const PlayerState::Score& score, int32_t coins, int32_t refueled, int32_t coasted,
                                 std::function<void(bool)> callback);
    virtual void RequestRegisterDevice(const std::string& service, const std::string& token);
    virtual void RequestDownloadFile(const std::string& url, std::function<void(std::optional<std::string>)> callback);

private:
    // The start request has finished, with or without success.
    void FinishStart();

    static inline std::optional<nlohmann::json> _privacy;
};

}  // namespace qx
