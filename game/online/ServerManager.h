#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Guid.h"
#include "engine/net/HttpRequest.h"
#include "game/core/PlayerState.h"
#include "game/online/DailyReward.h"
#include "game/online/Duel.h"
#include "game/online/Friend.h"
#include "game/online/Gift.h"
#include "game/online/Leaderboard.h"
#include "game/online/Message.h"
#include "game/online/RemoteConfiguration.h"
#include "game/online/Update.h"

namespace qx {

class Level;
class Price;

// The game-server client. Every server operation is a static entry point that
// starts one step sequence on the one live client: it sends one request, waits
// for it, merges the JSON answer into the game state and reports to an
// optional callback. Nothing is retried and nothing blocks. While no client
// exists (before the intro creates it, in tools) the entry points do nothing,
// except that callers waiting for an answer are told at once that it failed,
// as they would be by an unreachable server; without a configured server the
// live client fails every request at once in the same way.
class ServerManager : public qe::Behaviour {
    QE_COMPONENT(ServerManager)

    // Request bodies keep their keys in the order they are set.
    using Body = nlohmann::ordered_json;
    using Request_ = std::shared_ptr<qe::HttpRequest>;

    static ServerManager* instance();

    bool started = false;
    bool _initialized = false;
    // Social-login credentials waiting for the start request, or none.
    std::optional<Body> auth;
    std::map<std::string, std::optional<std::string>> _accounts;
    std::optional<std::string> idfa;
    bool lat = false;
    std::optional<std::vector<Friend>> friends;
    std::map<std::string, std::shared_ptr<Leaderboard>> leaderboards;
    bool oldAndroid = false;
    qx::RemoteConfiguration remoteConfiguration;
    std::optional<DailyReward> dailyReward;
    std::optional<Gift> _gift;
    std::optional<qx::Update> update;
    std::optional<qx::Message> message;
    // The game server's API base address and its results service's base
    // address (from the command line or the environment, or authored in the
    // client's template). Without an API address no server is configured.
    std::string masterEndpoint;
    std::string resultsEndpoint;

    // The live client's remote configuration, or the defaults without a client.
    static const qx::RemoteConfiguration& RemoteConfiguration();
    // The privacy state has been received (or none yet).
    static const std::optional<nlohmann::json>& Privacy();
    static bool Initialized();
    // Step sequences of the live client that have not finished yet.
    static int RequestsInFlight();

    // Events. Handlers are kept by id; the id removes them again.
    using RemoteConfigurationLoaded = std::function<void()>;
    using LeaderboardStatusChanged = std::function<void(const std::shared_ptr<Leaderboard>&)>;
    int AddRemoteConfigurationLoaded(RemoteConfigurationLoaded handler);
    void RemoveRemoteConfigurationLoaded(int id);
    int AddLeaderboardStatusChanged(LeaderboardStatusChanged handler);
    void RemoveLeaderboardStatusChanged(int id);

    // Start, authentication and profile.
    static void LoadPrivacy();
    static void SendStart(const std::string& url);
    static void Auth(const nlohmann::json& data);
    static void UpdateProfile(const std::string& name, const std::string& avatar, std::function<void(bool)> callback);
    // Registers the device's push service and token.
    static void RegisterDevice(const std::string& service, const std::string& token);
    static bool IsLoggedIn();
    static bool FacebookAvailable() { return true; }
    static bool CheckAccount(const std::string& provider, const std::string& id);
    bool loggedIn() const;
    void FacebookLogIn(std::function<void(bool)> callback);

    // State.
    static void UpdateState(const std::string& context, int32_t gems, int32_t coins);
    static void Refresh(const std::string& url);
    static bool HasDailyReward();
    static std::optional<DailyReward> GetDailyReward();
    static void ConsumeDailyReward(int32_t day);
    static void ConsumeGift();
    const std::optional<Gift>& gift() const { return _gift; }
    void SetGift(std::optional<Gift> g) { _gift = std::move(g); }
    std::optional<qx::Update> GetUpdate() { return std::exchange(update, std::nullopt); }
    bool HasMessage() const { return message.has_value(); }
    std::optional<qx::Message> NextMessage() { return std::exchange(message, std::nullopt); }
    Body GetState() const;
    Body GetPartialState(const std::string& vehicle) const;

    // Rides and leaderboards.
    static void SendRide(const qe::Guid& uuid, const qe::Guid& duel, const std::string& world, const std::string& level,
                         const std::string& vehicle, const std::vector<int32_t>& upgradeLevels, const std::string& cause,
                         const PlayerState::Score& score, int32_t coins, int32_t refueled, int32_t coasted,
                         std::function<void(bool)> callback);
    // Uploads the ghost of a ride the server asked for.
    static void UploadGhost(const qe::Guid& ride, const std::vector<uint8_t>& bytes);
    // Downloads `url` into a temporary file; `callback` gets its path, or none.
    static void DownloadFile(const std::string& url, std::function<void(std::optional<std::string>)> callback);
    // The cached leaderboard for (level, scope), loading it when it is not
    // current; never null.
    std::shared_ptr<Leaderboard> GetLeaderboard(const std::string& level, const std::string& scope,
                                                const qe::Guid& ride = qe::Guid());
    // The level's leaderboard once it is no longer loading (at once when it
    // is current); null at once without a client.
    static void GetLeaderboard(const std::string& level, const std::string& scope,
                               std::function<void(std::shared_ptr<const Leaderboard>)> callback);
    // A leaderboard answer as a Ready leaderboard (its ghost handed to the
    // ghost cache); null when it lacks its mandatory parts.
    std::shared_ptr<Leaderboard> ParseLeaderboard(const nlohmann::json& info);
    void SetLeaderboardStatus(const std::string& level, Leaderboard::Status status, bool notify);
    void UpdateFriendsLeaderboard();
    void CacheLoaderboard(const std::shared_ptr<Leaderboard>& leaderboard);

    // Friends and duels.
    static const std::optional<std::vector<Friend>>& Friends();
    static int32_t FriendBadges();
    static void CollectFriendReward(const Friend& f, std::function<void(bool)> callback);
    static void ChangeFriendshipStatus(const Friend& f, bool deleted, std::function<void(bool)> callback);
    static void PingFriend(Friend& f);
    static void GetDuel(const Friend* f, std::function<void(std::optional<Duel>, std::optional<qx::Message>)> callback);
    // Reports a played duel; the callback gets the updated duel, or none.
    static void SendDuel(const Duel& duel, std::function<void(std::optional<Duel>)> callback);
    void ParseDuel(const nlohmann::json& info, std::function<void(std::optional<Duel>)> callback);

    // Purchases, events, flags, reset.
    static void BuyLevel(const Level& level, const Price& price);
    static void BuyVehicle(const std::string& vehicle, int32_t gems, int32_t coins, std::function<void(bool)> callback);
    static void BuyUpgrade(const std::string& vehicle, int32_t upgrade, int32_t level, int32_t gems, int32_t coins,
                           std::function<void(bool)> callback);
    // Sends a usage event; `data` may be none.
    static void LogEvent(const std::string& eventName, int32_t value, const std::optional<nlohmann::json>& data);
    // Clears a best score's server flag.
    static void DeleteFlag(const std::string& level);
    static void ResetProgress(std::function<void(qe::Guid)> callback);
    void SendDeferredAppLink(const std::string& url);

    static constexpr const char* RemoteConfigurationName = "remote_configuration";
    // Reads the stored configuration; one stored by another app version, or
    // none, gives the defaults. Stored preference defaults are applied.
    void LoadRemoteConfiguration();
    // Stores the configuration under the app's version.
    void SaveRemoteConfiguration();

    // Request builders: the prepared request, not yet sent.
    Request_ RequestAny(const std::string& method, const std::string& url, const std::vector<uint8_t>* data);
    Request_ Request(const std::string& method, const std::string& endpoint, const std::string& path,
                     const std::vector<uint8_t>* data);
    Request_ Request(const std::string& method, const std::string& path, const std::vector<uint8_t>* data);
    Request_ Request(const std::string& method, const std::string& endpoint, const std::string& path,
                     const Body& data);
    Request_ Request(const std::string& method, const std::string& path, const Body& data);
    // Identity headers (only towards the two base addresses) and the certificate rule.
    Request_ SetupRequest(Request_ request);
    static void SetDeviceInfo(Body& data);
    static Body PrepareData();
    // Merges the sections of a server answer into the game state.
    void ParseResponse(const std::optional<nlohmann::json>& response);

    void Awake() override;
    void OnDestroy() override;
    void Fields(qe::FieldVisitor& v) override {
        Behaviour::Fields(v);
        QE_FIELD(v, masterEndpoint);
        QE_FIELD(v, resultsEndpoint);
    }

    // A server is configured for this client.
    bool serverConfigured() const { return !masterEndpoint.empty(); }
    // What reached the server (for tools and diagnostics): rides answered,
    // ghost uploads accepted.
    int ridesAnswered = 0;
    int ghostsUploaded = 0;
    // Answers above this size are refused (downloads included).
    size_t maxAnswerBytes = 8u << 20;

protected:
    // The privacy request to a configured server; `done` runs once it has
    // finished, whatever its result (a server that never answers never calls it).
    virtual void RequestPrivacy(std::function<void()> done);
    // The start request to a configured server; `done` runs once it has
    // finished, with or without success.
    virtual void RequestStart(const std::string& url, std::function<void()> done);
    // Requests carried out by the live client (tests replace them).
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
    void _Init();
    // Sends a prepared request; null (an at-once failure) without a server or engine.
    Request_ Send(Request_ request);
    // Runs a step sequence, counted while it runs.
    void Run(qe::Routine routine);
    void RaiseLeaderboard(const std::shared_ptr<Leaderboard>& leaderboard);
    void RaiseRemoteConfigurationLoaded();
    // The start request has finished, with or without success.
    void FinishStart();
    void OnFacebookInit();
    void OnFacebookLogIn();

    qe::Routine DoStart(std::string url, std::function<void()> done);
    qe::Routine DoPrivacy(std::function<void()> done);
    qe::Routine DoAuth(Body credentials);
    qe::Routine DoUpdateProfile(std::string name, std::string avatar, std::function<void(bool)> callback);
    qe::Routine DoFire(Request_ request, int* answered = nullptr);  // sent once, answer not read
    qe::Routine DoMerge(Request_ request, bool notify, std::function<void(std::optional<nlohmann::json>)> after);
    qe::Routine DoSendRide(Request_ request, std::string level, std::function<void(bool)> callback);
    qe::Routine DoDownloadFile(Request_ request, std::function<void(std::optional<std::string>)> callback);
    qe::Routine DoLoadLeaderboard(Request_ request, std::string level, std::string scope);
    qe::Routine DoWaitForLogin();
    qe::Routine DoGetDuel(Request_ request,
                          std::function<void(std::optional<Duel>, std::optional<qx::Message>)> callback);
    qe::Routine DoReset(Request_ request, std::function<void(qe::Guid)> callback);
    qe::Routine DoPurchase(Request_ request, std::function<void(bool)> callback);
    qe::Routine DoWaitForLeaderboard(std::string key, std::function<void(std::shared_ptr<const Leaderboard>)> callback);

    void ParseProfile(const nlohmann::json& section);
    void ParseConfiguration(const nlohmann::json& section);
    void ParseAccounts(const nlohmann::json& section);
    void ParseState(const nlohmann::json& section);
    void ParseDailyReward(const nlohmann::json& section);
    void ParseLevels(const nlohmann::json& section, bool hasState);
    void ParseFriends(const nlohmann::json& section);

    int busy_ = 0;
    int nextHandler_ = 0;
    std::map<int, RemoteConfigurationLoaded> remoteConfigurationLoaded_;
    std::map<int, LeaderboardStatusChanged> leaderboardStatusChanged_;
    static inline std::optional<nlohmann::json> _privacy;
};

}  // namespace qx
