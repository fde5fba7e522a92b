/*
 * Runs the game's side of the server protocol: it builds JSON requests, sends them from coroutines
 * and spreads the answers over the player state and its own caches. Static entry points look up
 * the one live component and hand a request to a coroutine, which waits for it. Where an answer is
 * to be merged, ParseResponse gives its sections to separate parsers that write to GameManager or
 * to members such as the friends list. Leaderboards are cached by level and scope, and listeners
 * hear of changes. Credentials that arrive before SendStart are held for the start request.
 */
#include "game/online/ServerManager.h"

#include <sys/utsname.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "engine/net/HttpSystem.h"
#include "engine/platform/AdvertisingIdentifier.h"
#include "engine/platform/Application.h"
#include "engine/platform/SocialNetwork.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsHelper.h"
#include "game/core/PlayerPrefsKeys.h"
#include "game/core/Price.h"
#include "game/core/Level.h"
#include "game/core/Utility.h"
#include "game/core/DateTimeExtenstions.h"
#include "game/ghosts/GhostManager.h"
#include "game/localization/Localization.h"
#include "game/notifications/NotificationManager.h"
#include "game/online/DictionaryExtension.h"
#include "game/online/EntityParser.h"
#include "game/online/LetsEncryptCertificateHandler.h"
#include "game/online/ServerEndpoints.h"
#include "game/online/WebRequestExtension.h"
#include "game/platform/AndroidHelper.h"
#include "game/platform/AppHelper.h"

namespace qx {
namespace {
namespace fs = std::filesystem;
using D = DictionaryExtension;
using json = nlohmann::json;

// The reference to the live client is a function static, so it is built on first use, whatever
// order static initialisers run in. Awake sets it and OnDestroy clears it.
qe::Ref<ServerManager>& Live() {
    static qe::Ref<ServerManager> live;
    return live;
}

constexpr const char* PackageIdentifier = "com.tovimo.quarrix";

// Valid and Answer take a null request as a failure. Send returns null when nothing could be sent,
// so the coroutines pass its result on without a test of their own.
bool Valid(const ServerManager::Request_& r) { return r && WebRequestExtension::isValid(*r); }
std::optional<json> Answer(const ServerManager::Request_& r) {
    return r ? WebRequestExtension::response(*r) : std::nullopt;
}

// Counts a step sequence of the client while it runs (also when it is
// stopped early with its object).
struct Busy {
    int& count;
    explicit Busy(int& c) : count(c) { ++count; }
    ~Busy() { --count; }
    // A copy would lower the count a second time without having raised it, so copying is ruled
    // out.
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
};

// A missing or null member gives none; other values go through ToText. ParseProfile and
// ParseConfiguration test for the key first, so there a null clears the stored text while a
// missing key leaves it alone.
std::optional<std::string> OptionalText(const json& map, const char* key) {
    if (!map.is_object() || !map.contains(key) || map[key].is_null()) return std::nullopt;
    return D::ToText(map[key]);
}

// A float as the JSON writer writes 32-bit floats: its shortest decimal form.
ServerManager::Body Float(float v) { return ServerManager::Body(static_cast<double>(v)); }

void StateChanged() { GameManager::StateChanged(); }

}  // namespace

QE_REGISTER_COMPONENT(ServerManager);

ServerManager* ServerManager::instance() { return Live().get(); }

void ServerManager::Awake() {
    if (Live() && Live().get() != this) {
        // A second client never runs.
        qe::Destroy(gameObject());
        return;
    }
    Live() = this;
    _privacy.reset();  // a new client asks for the privacy state again
    // Addresses already set on the component win. The results address is taken over together with
    // the API address, not on its own.
    if (masterEndpoint.empty()) {
        masterEndpoint = ServerEndpoints::Current().masterEndpoint;
        resultsEndpoint = ServerEndpoints::Current().resultsEndpoint;
    }
    qe::DontDestroyOnLoad(gameObject());
    _Init();
}

void ServerManager::_Init() {
    // 1. Advertising identifier. The answer counts when the platform reports
    // no error (an answer with an error carries no usable identifier).
    qe::Ref<ServerManager> self(this);
    // The answer may come after this component is gone, so the callback goes through `self` and
    // tests it. DoStart sends `idfa` and `lat` if they are known when it builds its body; an
    // answer that arrives later misses that request.
    qe::AdvertisingIdentifier::current().Request([self](const qe::AdvertisingIdentifier::Answer& answer) {
        if (!self || answer.error) return;
        self->idfa = answer.identifier;
        self->lat = !answer.trackingEnabled;
    });
    // 2. Stored remote configuration.
    LoadRemoteConfiguration();
    // 3. Social network.
    std::string error;
    qe::SocialNetwork::current().Init(
        [self] {
            if (self) self->OnFacebookInit();
        },
        &error);
    // The text is read right after the call, so this logs a failure Init reports at once, not one
    // that shows up later.
    if (!error.empty()) qe::Log::Error("ServerManager: " + error);
    // 4. Certificate rule for old Android devices.
    oldAndroid = AndroidHelper::sdkInt() < 25;
}

void ServerManager::OnDestroy() {
    // A rejected second client passes through here as well. The comparison keeps it from
    // unregistering the live one.
    if (Live().get() == this) Live() = nullptr;
}

void ServerManager::LoadRemoteConfiguration() {
    auto stored = Utility::ReadData<qx::RemoteConfiguration>(RemoteConfigurationName);
    // Stored values count just for the app version that saved them: a file stamped 1.2 is ignored
    // by 1.3, which starts from the built-in defaults until the server sends a configuration. A
    // file without a version does not match either.
    if (stored && stored->version == qe::Application::version()) {
        remoteConfiguration = *stored;
        if (remoteConfiguration.defaults) PlayerPrefsHelper::SetDefaults(*remoteConfiguration.defaults);
    } else {
        remoteConfiguration = qx::RemoteConfiguration();
    }
}

void ServerManager::SaveRemoteConfiguration() {
    // The stamp is the running app's version, which LoadRemoteConfiguration compares at the next
    // launch. Preference defaults are applied here too, so a new set works at once and not after a
    // restart.
    remoteConfiguration.version = qe::Application::version();
    Utility::WriteData(RemoteConfigurationName, remoteConfiguration);
    if (remoteConfiguration.defaults) PlayerPrefsHelper::SetDefaults(*remoteConfiguration.defaults);
}

// Returns a reference to the live member, whose values change when an answer with a configuration
// is merged; copy what must stay constant. Without a client it refers to a static default object,
// so the reference stays valid.
const qx::RemoteConfiguration& ServerManager::RemoteConfiguration() {
    static const qx::RemoteConfiguration defaults;
    return instance() ? instance()->remoteConfiguration : defaults;
}

// None means the privacy request has not ended yet. Afterwards it holds an empty object whatever
// the server said, so callers can learn that the request is over but not what was answered.
const std::optional<nlohmann::json>& ServerManager::Privacy() { return _privacy; }

bool ServerManager::Initialized() { return instance() && instance()->_initialized; }

// Counts the coroutines that hold a Busy rather than open connections. A routine still counts
// while its final callback runs, so a callback that asks sees at least its own request.
int ServerManager::RequestsInFlight() { return instance() ? instance()->busy_ : 0; }

// ---------------------------------------------------------------- events

int ServerManager::AddRemoteConfigurationLoaded(RemoteConfigurationLoaded handler) {
    // Both kinds of event draw ids from one counter, so an id belongs to one map alone. Passing it
    // to the other event's Remove method erases nothing.
    remoteConfigurationLoaded_[++nextHandler_] = std::move(handler);
    return nextHandler_;
}
void ServerManager::RemoveRemoteConfigurationLoaded(int id) { remoteConfigurationLoaded_.erase(id); }
int ServerManager::AddLeaderboardStatusChanged(LeaderboardStatusChanged handler) {
    leaderboardStatusChanged_[++nextHandler_] = std::move(handler);
    return nextHandler_;
}
void ServerManager::RemoveLeaderboardStatusChanged(int id) { leaderboardStatusChanged_.erase(id); }

void ServerManager::RaiseLeaderboard(const std::shared_ptr<Leaderboard>& leaderboard) {
    // Because the round works on a copy, a handler removed by an earlier one is still called this
    // time, and one added meanwhile is first called in the next round.
    auto handlers = leaderboardStatusChanged_;  // a handler may remove itself
    for (auto& [id, h] : handlers)
        if (h) h(leaderboard);
}

void ServerManager::RaiseRemoteConfigurationLoaded() {
    auto handlers = remoteConfigurationLoaded_;
    for (auto& [id, h] : handlers)
        if (h) h();
}

// ---------------------------------------------------------------- requests

ServerManager::Request_ ServerManager::RequestAny(const std::string& method, const std::string& url,
                                                  const std::vector<uint8_t>* data) {
    auto request = std::make_shared<qe::HttpRequest>(method, url);
    // Null data means no body and no content type, as for the GET and DELETE requests and the
    // POSTs that carry nothing. The bytes are copied, so the caller's vector need not outlive this
    // call.
    if (data) {
        request->body.assign(data->begin(), data->end());
        request->SetHeader("Content-Type", "application/binary");
    }
    return SetupRequest(request);
}

ServerManager::Request_ ServerManager::Request(const std::string& method, const std::string& endpoint,
                                               const std::string& path, const std::vector<uint8_t>* data) {
    return RequestAny(method, endpoint + path, data);
}

ServerManager::Request_ ServerManager::Request(const std::string& method, const std::string& path,
                                               const std::vector<uint8_t>* data) {
    return Request(method, masterEndpoint, path, data);
}

ServerManager::Request_ ServerManager::Request(const std::string& method, const std::string& endpoint,
                                               const std::string& path, const Body& data) {
    // Invalid UTF-8 in a text is replaced rather than thrown.
    std::string text = data.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    std::vector<uint8_t> bytes(text.begin(), text.end());
    auto request = RequestAny(method, endpoint + path, &bytes);
    // RequestAny labels a body as binary, so the JSON type has to be set after it.
    request->SetHeader("Content-Type", "application/json");
    return request;
}

ServerManager::Request_ ServerManager::Request(const std::string& method, const std::string& path, const Body& data) {
    return Request(method, masterEndpoint, path, data);
}

ServerManager::Request_ ServerManager::SetupRequest(Request_ request) {
    // The player and device headers go to addresses that begin with one of the two bases, so a
    // download from elsewhere carries none of them. The test for an empty base is needed because
    // any text starts with an empty prefix: an unset address would otherwise match every URL.
    auto under = [&](const std::string& base) { return !base.empty() && request->url.rfind(base, 0) == 0; };
    if (under(masterEndpoint) || under(resultsEndpoint)) {
        request->SetHeader("QX-Profile-UUID", GameManager::playerUuid().ToString());
        request->SetHeader("QX-Device-UUID", GameManager::deviceUuid().ToString());
        request->SetHeader("QX-Version", qe::Application::version());
        request->SetHeader("QX-Platform", qe::Application::platform());
    }
    // The whole answer is held in memory, up to a bound.
    request->maxResponseBytes = maxAnswerBytes;
    if (oldAndroid) {
        auto handler = std::make_shared<LetsEncryptCertificateHandler>();
        auto scheme = request->url.find("://");
        std::string host = scheme == std::string::npos ? std::string() : request->url.substr(scheme + 3);
        host = host.substr(0, host.find_first_of("/?#"));
        if (auto at = host.rfind('@'); at != std::string::npos) host = host.substr(at + 1);
        if (!host.empty() && host.front() == '[') host = host.substr(1, host.find(']') - 1);
        else host = host.substr(0, host.find(':'));
        handler->host = host;
        // The certificates are read again for each request made on an old device. The lambda below
        // shares ownership of the handler, which therefore lives as long as the request keeps its
        // callback.
        handler->LoadShippedCertificates();
        request->certificateHandler = [handler](const std::vector<uint8_t>& der) {
            return handler->ValidateCertificate(der);
        };
    }
    return request;
}

// Puts into the body what SetupRequest also sends as headers, apart from the device GUID. Keys of
// the same name already in `data` are overwritten.
void ServerManager::SetDeviceInfo(Body& data) {
    data["player"] = GameManager::playerUuid().ToString();
    data["version"] = qe::Application::version();
    data["platform"] = qe::Application::platform();
}

ServerManager::Body ServerManager::PrepareData() {
    Body data = Body::object();
    SetDeviceInfo(data);
    return data;
}

// Returns null when there is no request, no configured server or no engine, and otherwise the same
// request, for the caller to wait on and read. The server test covers DownloadFile as well:
// without a configured server, outside addresses are not fetched either.
ServerManager::Request_ ServerManager::Send(Request_ request) {
    if (!request || !serverConfigured()) return nullptr;
    qe::Engine* engine = qe::Engine::current();
    if (!engine) return nullptr;
    engine->GetSubsystem<qe::HttpSystem>().Send(request);
    return request;
}

void ServerManager::Run(qe::Routine routine) { StartCoroutine(std::move(routine)); }

// For requests whose answer text does not matter. `answered` goes up by one for a status from 200
// to 299 without a network error. It is written after the wait, so it must outlive the coroutine,
// as the member passed by UploadGhost does.
qe::Routine ServerManager::DoFire(Request_ request, int* answered) {
    Busy busy(busy_);
    auto sent = Send(request);
    co_await sent;
    if (answered && sent && !sent->networkError() && sent->status >= 200 && sent->status < 300) ++*answered;
}

// Merging comes before `after`, so the callback sees the new state. `after` also runs when no
// usable answer came, and then receives none; `notify` has an effect only with an answer.
qe::Routine ServerManager::DoMerge(Request_ request, bool notify, std::function<void(std::optional<json>)> after) {
    Busy busy(busy_);
    auto sent = Send(request);
    co_await sent;
    auto answer = Answer(sent);
    if (answer) {
        ParseResponse(answer);
        if (notify) StateChanged();
    }
    if (after) after(answer);
}

// ---------------------------------------------------------------- merging

void ServerManager::ParseResponse(const std::optional<json>& response) {
    if (!response || !response->is_object()) return;
    const json& r = *response;
    // A section of the wrong type is skipped (and logged); the others still apply.
    auto section = [&](const char* key, bool array, auto&& apply) {
        auto it = r.find(key);
        if (it == r.end()) return;
        if (array ? !it->is_array() : !it->is_object()) {
            qe::Log::Warning(std::string("ServerManager: the answer's \"") + key + "\" is not " +
                             (array ? "an array" : "an object") + "; ignored");
            return;
        }
        // A throw ends this one section, but what its parser had already stored stays.
        // ParseAccounts and ParseFriends build a local copy and move it in at the end, so with
        // them the earlier list survives whole.
        try {
            apply(*it);
        } catch (const std::exception& e) {
            qe::Log::Warning(std::string("ServerManager: the answer's \"") + key + "\" is damaged: " + e.what());
        }
    };
    // Tells ParseLevels whether this answer has its own state section. The calls below have a
    // fixed order, whatever order the answer uses: ParseState may replace the scores, and the
    // levels come after it and leave them alone in that case.
    const bool hasState = r.contains("state") && r["state"].is_object();
    section("profile", false, [&](const json& s) { ParseProfile(s); });
    section("configuration", false, [&](const json& s) { ParseConfiguration(s); });
    section("accounts", true, [&](const json& s) { ParseAccounts(s); });
    section("state", false, [&](const json& s) { ParseState(s); });
    section("dailyReward", false, [&](const json& s) { ParseDailyReward(s); });
    section("levels", false, [&](const json& s) { ParseLevels(s, hasState); });
    section("friends", true, [&](const json& s) { ParseFriends(s); });
    section("update", false, [&](const json& s) { update = EntityParser::ToUpdate(s); });
    section("message", false, [&](const json& s) { message = EntityParser::ToMessage(s); });
}

void ServerManager::ParseProfile(const json& s) {
    if (s.contains("uuid")) {
        if (auto guid = qe::Guid::Parse(D::GetString(s, "uuid", ""))) GameManager::SetPlayerUuid(*guid);
        else qe::Log::Warning("ServerManager: the profile's \"uuid\" is not a GUID; ignored");
    }
    // A value that cannot be converted falls back to the one already held and so changes nothing;
    // `freeGift` below works the same way, while `coinDoublerValid` falls back to 0.
    if (s.contains("playerId")) GameManager::SetPlayerId(D::GetLong(s, "playerId", GameManager::playerId()));
    if (s.contains("invite")) GameManager::SetInvite(OptionalText(s, "invite"));
    if (s.contains("nick")) GameManager::SetNick(OptionalText(s, "nick"));
    if (s.contains("avatar")) GameManager::SetAvatar(OptionalText(s, "avatar"));
    if (s.contains("country")) GameManager::SetPlayerCountry(OptionalText(s, "country"));
    if (s.contains("coinDoublerValid")) GameManager::SetCoinDoublerValidTimestamp(D::GetLong(s, "coinDoublerValid", 0));
    if (s.contains("freeGift"))
        GameManager::SetLastFreeGiftTimestamp(D::GetLong(s, "freeGift", GameManager::lastFreeGiftTimestamp()));
    if (s.contains("style")) GameManager::SetDriveStyle(D::GetString(s, "style", ""));
    if (s.contains("headgear")) GameManager::SetHeadgear(D::GetString(s, "headgear", ""));
    GameManager::Save();
}

void ServerManager::ParseConfiguration(const json& s) {
    // Works on the live configuration in place: a key the server leaves out keeps its current
    // value. coinsPerGem, refuelGems, sneakPeek, fuelDisabled and att have no key here, so they
    // stay as LoadRemoteConfiguration left them.
    auto& c = remoteConfiguration;
    auto integer = [&](const char* key, int32_t& field) {
        if (s.contains(key)) field = D::GetInt(s, key, field);
    };
    auto boolean = [&](const char* key, bool& field) {
        if (s.contains(key)) field = D::GetBoolean(s, key, field);
    };
    auto text = [&](const char* key, std::optional<std::string>& field) {
        if (s.contains(key)) field = OptionalText(s, key);
    };
    integer("freeGiftInterval", c.freeGiftInterval);
    integer("freeGift", c.freeGift);
    boolean("ratingAsk", c.ratingAsk);
    integer("ratingThreshold", c.ratingThreshold);
    boolean("cheater", c.cheater);
    integer("tutorialLength", c.tutorialLength);
    integer("adFrequency", c.adFrequency);
    // The map is replaced, not merged: a level missing from the new one gives 0 in GetLevelCoins.
    // Null or another wrong type clears the map, and entries that are not integers are skipped.
    if (s.contains("levelCoins")) {
        const json& coins = s["levelCoins"];
        if (coins.is_object()) {
            std::map<std::string, int32_t> map;
            for (auto it = coins.begin(); it != coins.end(); ++it)
                if (it->is_number_integer()) map[it.key()] = D::GetInt(coins, it.key(), 0);
            c.levelCoins = std::move(map);
        } else {
            c.levelCoins.reset();
        }
    }
    boolean("disableAds", c.disableAds);
    boolean("duelAds", c.duelAds);
    boolean("noRetryAds", c.noRetryAds);
    boolean("adCounter", c.adCounter);
    boolean("numberedWorlds", c.numberedWorlds);
    integer("coinsDivider", c.coinsDivider);
    text("style", c.style);
    text("headgear", c.headgear);
    text("livery", c.livery);
    if (s.contains("defaults")) {
        if (s["defaults"].is_object()) c.defaults = s["defaults"];
        else c.defaults.reset();
    }
    SaveRemoteConfiguration();
}

void ServerManager::ParseAccounts(const json& s) {
    // The new map replaces the old one as a whole, so a provider the server no longer lists is
    // forgotten. If a provider appears twice, the later entry counts. An id that is not a string
    // is kept as none, which CheckAccount does not match.
    std::map<std::string, std::optional<std::string>> accounts;
    for (const json& element : s) {
        if (!element.is_object()) continue;
        std::optional<std::string> id;
        if (element.contains("id") && element["id"].is_string()) id = element["id"].get<std::string>();
        accounts[D::GetString(element, "provider", "")] = id;
    }
    _accounts = std::move(accounts);
}

void ServerManager::ParseState(const json& s) {
    if (s.contains("gems")) GameManager::SetGems(D::GetInt(s, "gems", GameManager::gems()));
    if (s.contains("coins")) GameManager::SetCoins(D::GetInt(s, "coins", GameManager::coins()));
    if (s.contains("scores") && s["scores"].is_object()) {
        std::map<std::string, PlayerState::Score> scores;
        for (auto it = s["scores"].begin(); it != s["scores"].end(); ++it)
            scores[it.key()] = PlayerState::Score(*it);
        GameManager::SetBestScores(scores);
    }
    if (s.contains("vehicles") && s["vehicles"].is_object()) {
        std::vector<std::string> unlocked;
        for (auto it = s["vehicles"].begin(); it != s["vehicles"].end(); ++it) {
            // The key alone unlocks the vehicle. If its value is not an array, the vehicle still
            // joins the list and its upgrade levels stay as they were.
            unlocked.push_back(it.key());
            if (!it->is_array()) continue;
            // The first four entries are read, by position, and clamped to 1 to 11. For [3, 0, 15,
            // "x", 7] slots 0 to 2 become 3, 1 and 11, slot 3 is left alone because "x" does not
            // convert, and the 7 is not looked at.
            for (size_t i = 0; i < it->size() && i < 4; ++i) {
                auto level = D::ToLong((*it)[i]);
                if (!level) continue;
                int32_t l = static_cast<int32_t>(std::clamp<int64_t>(*level, 1, 11));
                GameManager::SetAvailableUpgradeLevel(it.key(), static_cast<int32_t>(i), l);
                GameManager::SetUpgradeLevel(it.key(), static_cast<int32_t>(i), l, false);
            }
        }
        GameManager::SetUnlockedVehicles(unlocked);
    }
    GameManager::CheckVehicles();
    GameManager::Save();
}

void ServerManager::ParseDailyReward(const json& s) {
    // A reward that lacks a part is dropped whole, and an earlier one still waiting stays. A
    // complete one replaces it and waits in dailyReward until GetDailyReward takes it out.
    if (!s.contains("cards") || !s["cards"].is_array() || !s.contains("reward") || !s["reward"].is_array() ||
        !s.contains("day")) {
        qe::Log::Warning("ServerManager: the daily reward lacks \"cards\", \"reward\" or \"day\"; ignored");
        return;
    }
    DailyReward reward;
    reward.day = D::GetInt(s, "day", 0);
    for (const json& c : s["cards"])
        reward.cards.push_back({D::GetString(c, "card", ""), D::GetInt(c, "amount", 0)});
    for (const json& i : s["reward"])
        reward.reward.push_back({D::GetString(i, "type", ""), D::GetInt(i, "amount", 0), D::GetString(i, "identifier", "")});
    dailyReward = std::move(reward);
}

void ServerManager::ParseLevels(const json& s, bool hasState) {
    std::map<std::string, Price> prices;
    auto scores = GameManager::bestScores();
    for (auto it = s.begin(); it != s.end(); ++it) {
        const json& entry = *it;
        // An entry comes in one of two forms. With a "price" object it is a level's price;
        // otherwise it is rank data, applied if the player has a score for that level and the
        // answer had no state section. An entry with a price does not update the rank.
        if (entry.is_object() && entry.contains("price") && entry["price"].is_object()) {
            prices[it.key()] = Price(entry["price"]);
        } else if (!hasState) {
            auto score = scores.find(it.key());
            if (score != scores.end()) score->second.UpdateRank(entry);
        }
    }
    // `scores` is a copy, so the new ranks count only once it is handed back. The prices are a
    // fresh map as well: a level without a price in this answer is not in it.
    if (!hasState) GameManager::SetBestScores(scores);
    GameManager::SetLevelPrices(prices);
}

void ServerManager::ParseFriends(const json& s) {
    std::vector<Friend> list;
    for (const json& e : s) {
        if (!e.is_object()) continue;
        Friend f;
        f.invite = D::GetString(e, "invite", "");
        // The placeholder has no person behind it: it gets a localised text as its nick, and its
        // other fields keep their defaults, so `duel` stays none and no badge is counted.
        if (f.invite == "random") {
            f.nick = Localization::GetText("duel.waiting");
        } else {
            f.nick = D::GetString(e, "nick", "");
            f.avatar = OptionalText(e, "avatar");
            f.wins = D::GetInt(e, "wins", 0);
            f.losses = D::GetInt(e, "losses", 0);
            f.badge = D::GetBoolean(e, "badge", false);
            f.reward = D::GetInt(e, "reward", 0);
            f.duel = OptionalText(e, "duel");
            f.deleted = D::GetBoolean(e, "deleted", false);
        }
        list.push_back(std::move(f));
    }
    // The whole list is exchanged, so a reference or pointer to a Friend obtained through
    // Friends() must not be kept across a server answer.
    friends = std::move(list);
}

// ---------------------------------------------------------------- start and privacy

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

void ServerManager::RequestPrivacy(std::function<void()> done) { Run(DoPrivacy(std::move(done))); }

qe::Routine ServerManager::DoPrivacy(std::function<void()> done) {
    Busy busy(busy_);
    // Built before the wait: no temporaries inside a co_await expression.
    auto request = Send(Request("GET", "/privacy?version=" + qe::Application::version(), nullptr));
    co_await request;
    if (done) done();
}

void ServerManager::SendStart(const std::string& url) {
    auto* s = instance();
    if (!s) return;
    // Set before the request is made: from here on DoAuth sends credentials in a request of its
    // own and no longer leaves them in `auth` for the start body.
    s->started = true;
    if (!s->serverConfigured()) {
        // Without a server no start request will carry the held credentials, so they are dropped
        // and the start counts as finished at once.
        s->auth.reset();
        s->FinishStart();
        return;
    }
    qe::Ref<ServerManager> self(s);
    s->RequestStart(url, [self] {
        if (self) self->FinishStart();
    });
}

void ServerManager::RequestStart(const std::string& url, std::function<void()> done) {
    Run(DoStart(url, std::move(done)));
}

ServerManager::Body ServerManager::GetState() const {
    Body state = Body::object();
    state["gems"] = GameManager::gems();
    state["coins"] = GameManager::coins();
    Body vehicles = Body::object();
    for (const std::string& id : GameManager::unlockedVehicles()) {
        Body levels = Body::array();
        // Levels are capped at 11, the same top that ParseState accepts, so a stored 12 is
        // reported as 11.
        for (int32_t l : GameManager::GetAvailableUpgrades(id)) levels.push_back(std::min(l, 11));
        vehicles[id] = levels;
    }
    state["vehicles"] = vehicles;
    Body scores = Body::object();
    for (const auto& [level, score] : GameManager::bestScores()) scores[level] = Body(score.ToDictionary());
    state["scores"] = scores;
    return state;
}

// The short form used in ride reports: balances and the one vehicle, without scores. If the
// vehicle is unnamed or locked, "vehicles" is still sent, as an empty object.
ServerManager::Body ServerManager::GetPartialState(const std::string& vehicle) const {
    Body state = Body::object();
    state["gems"] = GameManager::gems();
    state["coins"] = GameManager::coins();
    Body vehicles = Body::object();
    if (!vehicle.empty() && GameManager::IsVehicleUnlocked(vehicle)) {
        Body levels = Body::array();
        for (int32_t l : GameManager::GetAvailableUpgrades(vehicle)) levels.push_back(std::min(l, 11));
        vehicles[vehicle] = levels;
    }
    state["vehicles"] = vehicles;
    return state;
}

// The text and the callback are taken by value, as in the other routines here: the coroutine goes
// on after its caller has returned, and a reference to the caller's string would dangle after the
// first wait.
qe::Routine ServerManager::DoStart(std::string url, std::function<void()> done) {
    Busy busy(busy_);
    // 2. The body, keys in order.
    Body data = Body::object();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Seconds east of UTC, daylight saving included: 3600 for a clock one hour ahead, and negative
    // values to the west.
    data["tzOffset"] = static_cast<int64_t>(local.tm_gmtoff);
    data["language"] = Localization::Language();
    data["preferredLanguage"] = AppHelper::PreferredLanguage();
    // The desktop has no platform device identifier to share; the install's
    // own device GUID stands for it.
    data["device"] = GameManager::deviceUuid().ToString();
    utsname names{};
    bool named = ::uname(&names) == 0;
    data["deviceModel"] = named ? std::string(names.machine) : std::string("unknown");
    data["osVersion"] = named ? std::string(names.sysname) + " " + names.release : qe::Application::platform();
    data["identifier"] = PackageIdentifier;
    data["installer"] = qe::Application::isMobilePlatform() ? "unknown" : "desktop";
    data["state"] = GetState();
    data["preferences"] = Body{{"ghost", PlayerPrefsHelper::GetBool(PlayerPrefsKeys::GhostEnabled)},
                               {"saveBattery", PlayerPrefsHelper::GetBool(PlayerPrefsKeys::SaveBatteryEnabled)},
                               {"limitZoom", PlayerPrefsHelper::GetBool(PlayerPrefsKeys::LimitZoomEnabled)},
                               {"extendedControls", PlayerPrefsHelper::GetBool(PlayerPrefsKeys::ExtendedControlsEnabled)}};
    // Both keys are left out while no identifier is known. `lat` says nothing by itself, since its
    // value is set together with `idfa`.
    if (idfa) {
        data["idfa"] = *idfa;
        data["lat"] = lat;
    }
    if (!url.empty()) data["url"] = url;
    // No install tracking identifier exists outside Android ("tracking").
    data["gms"] = AndroidHelper::isGooglePlayServicesAvailable();
    SetDeviceInfo(data);
    std::string service = NotificationManager::Service();
    if (!service.empty()) {
        data["msgService"] = service;
        data["msgToken"] = NotificationManager::Token();
    }
    // The exchange empties `auth`, so the held credentials travel once and are not kept for
    // another try if this request fails. Recovery data is sent only when there are no credentials,
    // the profile is new and both old GUIDs are known.
    if (auth) {
        data["auth"] = *std::exchange(auth, std::nullopt);
    } else if (GameManager::newProfile() && !GameManager::recoveryProfileUuid().IsEmpty() &&
               !GameManager::recoveryDeviceUuid().IsEmpty()) {
        data["recover"] = Body{{"profile", GameManager::recoveryProfileUuid().ToString()},
                               {"device", GameManager::recoveryDeviceUuid().ToString()}};
    }

    // 3.-4.
    auto request = Send(Request("POST", "/start", data));
    co_await request;
    if (auto answer = Answer(request)) {
        ParseResponse(answer);
        // The gift is set on any answer, with 0 gems when none was sent, so the field also tells
        // that the start was answered. Listeners are called after the merge and can therefore read
        // the new configuration, even if the answer had no such section.
        Gift gift;
        if (answer->contains("gift") && (*answer)["gift"].is_object()) {
            gift.message = D::GetString((*answer)["gift"], "message", "");
            gift.gems = D::GetInt((*answer)["gift"], "gems", 0);
        }
        _gift = gift;
        RaiseRemoteConfigurationLoaded();
    }
    // 5. Whatever happened.
    if (done) done();
}

void ServerManager::FinishStart() {
    // Finished with or without success: the game goes on, offline if need be.
    _initialized = true;
    if (GameManager::HasInstance()) GameManager::StateChanged();
}

// ---------------------------------------------------------------- authentication and profile

void ServerManager::Auth(const nlohmann::json& data) {
    if (auto* s = instance()) s->RequestAuth(data);
}

void ServerManager::RequestAuth(const nlohmann::json& data) { Run(DoAuth(Body(data))); }

qe::Routine ServerManager::DoAuth(Body credentials) {
    Busy busy(busy_);
    // 1. Before the start request the credentials travel inside it.
    if (!started) {
        // There is room for one set of credentials: a second call before the start replaces the
        // first. Nothing is sent here, and the held set goes out with DoStart.
        auth = std::move(credentials);
        co_return;
    }
    // 2.-3.
    auto request = Send(Request("POST", "/auth", Body{{"auth", credentials}}));
    co_await request;
    auto answer = Answer(request);
    if (!answer) co_return;
    ParseResponse(answer);
    // The answer may change who the player is, so each cached board is marked Empty, which makes
    // the next GetLeaderboard load it again. The old rows stay in place until then.
    for (auto& [key, board] : leaderboards) {
        board->status = Leaderboard::Status::Empty;
        RaiseLeaderboard(board);
    }
    StateChanged();
}

bool ServerManager::loggedIn() const { return qe::SocialNetwork::current().isLoggedIn(); }

// Needs both sides to agree: a session in the social network, and a server account list that names
// the same user id. After a fresh login this stays false until the answer to the auth request has
// been merged.
bool ServerManager::IsLoggedIn() {
    auto* s = instance();
    return s && s->loggedIn() && CheckAccount("facebook", qe::SocialNetwork::current().userId());
}

bool ServerManager::CheckAccount(const std::string& provider, const std::string& id) {
    auto* s = instance();
    if (!s) return false;
    auto it = s->_accounts.find(provider);
    return it != s->_accounts.end() && it->second && *it->second == id;
}

void ServerManager::OnFacebookInit() {
    Run(DoWaitForLogin());
    qe::SocialNetwork::current().ActivateApp();
    qe::Ref<ServerManager> self(this);
    qe::SocialNetwork::current().FetchDeferredAppLink([self](const std::string& url) {
        if (self && !url.empty()) self->SendDeferredAppLink(url);
    });
}

qe::Routine ServerManager::DoWaitForLogin() {
    // Up to six waits of half a second give an earlier session about 3 seconds to show up. The
    // loop ends early on success, and the test after it covers both ways out. Without a session
    // nothing is sent, and a later login goes through FacebookLogIn.
    for (int i = 0; i < 6; ++i) {
        co_await qe::WaitForSecondsRealtime{0.5f};
        if (loggedIn()) break;
    }
    if (loggedIn()) OnFacebookLogIn();
}

void ServerManager::FacebookLogIn(std::function<void(bool)> callback) {
    qe::Ref<ServerManager> self(this);
    qe::SocialNetwork::current().LogIn({"public_profile", "email", "user_friends"}, [self, callback] {
        if (!self) return;
        bool in = self->loggedIn();
        if (in) {
            self->OnFacebookLogIn();
            self->UpdateFriendsLeaderboard();
        }
        // Reports the social login, not the server's view of it: the auth request has been handed
        // over but may still be open, so IsLoggedIn can be false at this point. If the client is
        // gone, the callback is not called at all.
        if (callback) callback(in);
    });
}

void ServerManager::OnFacebookLogIn() {
    RequestAuth(nlohmann::json{{"provider", "facebook"}, {"token", qe::SocialNetwork::current().accessToken()}});
}

void ServerManager::UpdateProfile(const std::string& name, const std::string& avatar,
                                  std::function<void(bool)> callback) {
    if (auto* s = instance()) s->Run(s->DoUpdateProfile(name, avatar, std::move(callback)));
}

qe::Routine ServerManager::DoUpdateProfile(std::string name, std::string avatar, std::function<void(bool)> callback) {
    Busy busy(busy_);
    Body data = Body::object();
    // An empty name or avatar means no change, so its key is left out of the body instead of being
    // sent empty.
    if (!name.empty()) data["name"] = name;
    if (!avatar.empty()) data["avatar"] = avatar;
    auto request = Send(Request("POST", "/profile", data));
    co_await request;
    auto answer = Answer(request);
    if (answer) {
        ParseResponse(answer);
        StateChanged();
    }
    if (callback) callback(answer.has_value());
}

void ServerManager::RegisterDevice(const std::string& service, const std::string& token) {
    if (auto* s = instance()) s->RequestRegisterDevice(service, token);
}

void ServerManager::RequestRegisterDevice(const std::string& service, const std::string& token) {
    Run(DoFire(Request("POST", "/register_device", Body{{"msgService", service}, {"msgToken", token}})));
}

// ---------------------------------------------------------------- state

void ServerManager::UpdateState(const std::string& context, int32_t gems, int32_t coins) {
    auto* s = instance();
    // 0 gems together with 0 coins sends nothing, while 5 gems and 0 coins send both keys. The
    // answer is not merged, so the balances held on the device are not touched by this call.
    if (!s || (gems == 0 && coins == 0)) return;
    Body data{{"gems", gems}, {"coins", coins}, {"context", context}};
    SetDeviceInfo(data);
    s->Run(s->DoFire(s->Request("POST", "/state", data)));
}

void ServerManager::ConsumeDailyReward(int32_t day) {
    auto* s = instance();
    if (!s) return;
    // Goes to the same endpoint as UpdateState but carries "day" in place of amounts. The stored
    // reward is not cleared here; GetDailyReward does that when it hands the reward out.
    Body data{{"day", day}, {"context", "daily-reward"}};
    SetDeviceInfo(data);
    s->Run(s->DoFire(s->Request("POST", "/state", data)));
}

void ServerManager::Refresh(const std::string& url) {
    auto* s = instance();
    if (!s) return;
    Body data = Body::object();
    if (!url.empty()) data["url"] = url;
    s->Run(s->DoMerge(s->Request("POST", "/refresh", data), true, nullptr));
}

bool ServerManager::HasDailyReward() { return instance() && instance()->dailyReward.has_value(); }

// Takes the reward out: a second call gives none, and HasDailyReward is false until the server
// sends another.
std::optional<DailyReward> ServerManager::GetDailyReward() {
    auto* s = instance();
    return s ? std::exchange(s->dailyReward, std::nullopt) : std::nullopt;
}

void ServerManager::ConsumeGift() {
    auto* s = instance();
    if (!s) return;
    // The gift is dropped before the request is made, so it is gone from the client whatever
    // becomes of that request.
    s->_gift.reset();
    Body data = PrepareData();
    data["action"] = "delete";
    s->Run(s->DoFire(s->Request("POST", "/gift", data)));
}

// ---------------------------------------------------------------- rides and leaderboards

void ServerManager::SendRide(const qe::Guid& uuid, const qe::Guid& duel, const std::string& world,
                             const std::string& level, const std::string& vehicle,
                             const std::vector<int32_t>& upgradeLevels, const std::string& cause,
                             const PlayerState::Score& score, int32_t coins, int32_t refueled, int32_t coasted,
                             std::function<void(bool)> callback) {
    if (auto* s = instance())
        s->RequestSendRide(uuid, duel, world, level, vehicle, upgradeLevels, cause, score, coins, refueled, coasted,
                           std::move(callback));
    else if (callback) callback(false);
}

// Marking the level's boards as Loading first keeps GetLeaderboard from asking for results that do
// not include this ride yet; it returns the waiting board instead. DoSendRide marks them Empty
// when the report is over, and the next call then loads them anew.
void ServerManager::RequestSendRide(const qe::Guid& uuid, const qe::Guid& duel, const std::string& world,
                                    const std::string& level, const std::string& vehicle,
                                    const std::vector<int32_t>& upgradeLevels, const std::string& cause,
                                    const PlayerState::Score& score, int32_t coins, int32_t refueled, int32_t coasted,
                                    std::function<void(bool)> callback) {
    // 1. The level's leaderboards are empty and loading while the ride is reported.
    SetLeaderboardStatus(level, Leaderboard::Status::Loading, true);
    // 2. The body, keys in order.
    Body data = Body::object();
    data["uuid"] = uuid.ToString();
    data["world"] = world;
    data["level"] = level;
    data["vehicle"] = vehicle;
    data["upgrades"] = upgradeLevels;
    data["cause"] = cause;
    data["progress"] = Float(score.Progress);
    data["completed"] = score.Completed;
    data["distance"] = score.Distance;
    data["time"] = Float(score.Time);
    data["coins"] = coins;
    data["star1"] = score.Star1;
    data["star2"] = score.Star2;
    data["star3"] = score.Star3;
    data["refueled"] = refueled;
    data["coasted"] = coasted;
    data["timestamp"] = DateTimeExtenstions::GetUnixTimestamp(qe::WallClock::UtcNow());
    data["state"] = GetPartialState(vehicle);
    // An empty GUID means the ride was not part of a duel, and the key is then left out.
    if (!duel.IsEmpty()) data["duel"] = duel.ToString();
    SetDeviceInfo(data);
    Run(DoSendRide(Request("POST", "/ride", data), level, std::move(callback)));
}

qe::Routine ServerManager::DoSendRide(Request_ request, std::string level, std::function<void(bool)> callback) {
    Busy busy(busy_);
    auto sent = Send(request);
    co_await sent;
    // 3.
    bool upload = false;
    // ridesAnswered counts valid requests, while `upload` also needs a parsed answer that asks for
    // the ghost. It stays false after a failure, so the caller then has nothing to upload.
    if (Valid(sent)) ++ridesAnswered;
    if (auto answer = Answer(sent)) {
        ParseResponse(answer);
        upload = D::GetBoolean(*answer, "upload", false);
    }
    // 4.-5.
    SetLeaderboardStatus(level, Leaderboard::Status::Empty, false);
    if (callback) callback(upload);
}

void ServerManager::UploadGhost(const qe::Guid& ride, const std::vector<uint8_t>& bytes) {
    auto* s = instance();
    if (!s) return;
    // The address of `bytes` is used while the request is being built, when the content is copied
    // into it, so the caller may free the vector after this returns.
    s->Run(s->DoFire(s->Request("POST", "/ride/" + ride.ToString() + "/ghost", &bytes), &s->ghostsUploaded));
}

void ServerManager::DownloadFile(const std::string& url, std::function<void(std::optional<std::string>)> callback) {
    if (auto* s = instance()) s->RequestDownloadFile(url, std::move(callback));
    else if (callback) callback(std::nullopt);
}

void ServerManager::RequestDownloadFile(const std::string& url,
                                        std::function<void(std::optional<std::string>)> callback) {
    Run(DoDownloadFile(RequestAny("GET", url, nullptr), std::move(callback)));
}

qe::Routine ServerManager::DoDownloadFile(Request_ request, std::function<void(std::optional<std::string>)> callback) {
    Busy busy(busy_);
    auto sent = Send(request);
    co_await sent;
    std::optional<std::string> path;
    if (Valid(sent)) {
        std::error_code ec;
        fs::path folder = qe::Application::temporaryCachePath();
        fs::create_directories(folder, ec);
        // A new GUID in the name keeps parallel downloads apart. After a success nothing here
        // deletes the file, so that is left to whoever receives the path.
        fs::path file = folder / ("download-" + qe::Guid::NewGuid().ToString() + ".tmp");
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(sent->response.data()), static_cast<std::streamsize>(sent->response.size()));
        out.close();
        // Tested after close(), so one check covers a failed open, write or flush, including a
        // folder that could not be created. A partly written file is removed and the callback gets
        // none.
        if (out) {
            path = file.string();
        } else {
            qe::Log::Error("ServerManager: cannot write the download of " + request->url + " to " + file.string());
            fs::remove(file, ec);
        }
    }
    if (callback) callback(path);
}

std::shared_ptr<Leaderboard> ServerManager::GetLeaderboard(const std::string& level, const std::string& scope,
                                                           const qe::Guid& ride) {
    // 1.-3.
    const std::string key = level + "-" + scope;
    std::shared_ptr<Leaderboard> board;
    auto it = leaderboards.find(key);
    if (it != leaderboards.end()) {
        board = it->second;
        // A Ready or Loading board is returned as it is, so at most one load is started until it
        // ends, and `ride` is ignored then; Empty and Failed boards are requested again. The load
        // puts a new object in the map, so one that was returned while Loading does not change
        // when the rows arrive. Follow the status event or look the board up again.
        if (board->status == Leaderboard::Status::Ready || board->status == Leaderboard::Status::Loading) return board;
        board->status = Leaderboard::Status::Loading;
    } else {
        board = std::make_shared<Leaderboard>(level, scope, Leaderboard::Status::Loading);
        leaderboards[key] = board;
    }
    // 4.
    std::string path = "/leaderboards/" + level + "/" + scope;
    if (!ride.IsEmpty()) path += "?ride=" + ride.ToString();
    Run(DoLoadLeaderboard(Request("GET", resultsEndpoint, path, nullptr), level, scope));
    return board;
}

qe::Routine ServerManager::DoLoadLeaderboard(Request_ request, std::string level, std::string scope) {
    Busy busy(busy_);
    auto sent = Send(request);
    co_await sent;
    std::shared_ptr<Leaderboard> board;
    if (auto answer = Answer(sent)) {
        // A damaged answer is treated like a missing one: both leave `board` null, and a Failed
        // board takes its place below, so that those waiting are released and a later call can try
        // again.
        try {
            board = ParseLeaderboard(*answer);
        } catch (const std::exception& e) {
            qe::Log::Warning(std::string("ServerManager: the leaderboard answer is damaged: ") + e.what());
        }
    }
    // An answer without its mandatory parts counts as a failed load.
    if (!board) board = std::make_shared<Leaderboard>(level, scope, Leaderboard::Status::Failed);
    CacheLoaderboard(board);
}

std::shared_ptr<Leaderboard> ServerManager::ParseLeaderboard(const json& info) {
    // Null tells DoLoadLeaderboard to store a Failed board. Without all three parts there is no
    // key to store the board under or nothing to show in it.
    if (!info.contains("level") || !info.contains("scope") || !info.contains("rows") || !info["rows"].is_array()) {
        qe::Log::Warning("ServerManager: the leaderboard answer lacks \"level\", \"scope\" or \"rows\"");
        return nullptr;
    }
    // 1.-2.
    auto board = std::make_shared<Leaderboard>(D::GetString(info, "level", ""), D::GetString(info, "scope", ""),
                                               Leaderboard::Status::Ready);
    board->country = OptionalText(info, "country");
    std::vector<Leaderboard::Row> rows;
    for (const json& r : info["rows"]) {
        if (!r.is_object()) continue;
        Leaderboard::Row row;
        row.rank = D::GetInt(r, "rank", 0);
        row.nick = D::GetString(r, "nick", "");
        row.avatar = OptionalText(r, "avatar");
        row.vehicle = OptionalText(r, "vehicle");
        row.distance = D::GetInt(r, "distance", 0);
        row.time = D::GetFloat(r, "time", 0);
        row.finished = D::GetBoolean(r, "finished", false);
        row.highlighted = D::GetBoolean(r, "highlighted", false);
        rows.push_back(std::move(row));
    }
    board->rows = std::move(rows);
    // 3. The player's own rank for the level.
    if (info.contains("rank") && info["rank"].is_object()) {
        // Works on a copy of the scores and hands it back through SetBestScores. A level for which
        // the player has no score gets no entry from its rank.
        auto scores = GameManager::bestScores();
        auto it = scores.find(board->level);
        if (it != scores.end()) {
            it->second.UpdateRank(info["rank"]);
            GameManager::SetBestScores(scores);
            StateChanged();
        }
    }
    // 4. The offered ghost goes to the ghost cache, which downloads it.
    if (info.contains("ghost") && info["ghost"].is_object()) {
        const json& g = info["ghost"];
        auto ride = qe::Guid::Parse(D::GetString(g, "ride", ""));
        // An empty GUID counts as missing, since elsewhere an empty board->ghost means there is no
        // ride to race. The board names the ride only after its metadata has been given to
        // GhostManager.
        if (ride && !ride->IsEmpty()) {
            GhostMetadata metadata;
            metadata.level = D::GetString(g, "level", board->level);
            metadata.ride = *ride;
            metadata.url = D::GetString(g, "url", "");
            metadata.distance = D::GetInt(g, "distance", 0);
            metadata.time = D::GetFloat(g, "time", 0);
            metadata.progress = D::GetFloat(g, "progress", 0);
            metadata.nick = D::GetString(g, "nick", "");
            metadata.avatar = D::GetString(g, "avatar", "");
            metadata.driverStyle = D::GetString(g, "driverStyle", "");
            metadata.personalBest = D::GetBoolean(g, "personalBest", false);
            GhostManager::AddMetadata(metadata);
            board->ghost = *ride;
        } else {
            qe::Log::Warning("ServerManager: the leaderboard's ghost has no ride GUID; ignored");
        }
    }
    return board;
}

void ServerManager::CacheLoaderboard(const std::shared_ptr<Leaderboard>& leaderboard) {
    const std::string key = leaderboard->key();
    auto it = leaderboards.find(key);
    // A board that arrives without a ghost, a Failed one included, takes over the ghost of the
    // board it replaces. The map is updated before listeners are told, so a handler that asks for
    // this board gets the new object.
    if (it != leaderboards.end() && leaderboard->ghost.IsEmpty()) leaderboard->ghost = it->second->ghost;
    leaderboards[key] = leaderboard;
    RaiseLeaderboard(leaderboard);
}

void ServerManager::SetLeaderboardStatus(const std::string& level, Leaderboard::Status status, bool notify) {
    for (auto& [key, board] : leaderboards) {
        // Compares the field and not the start of the key, because keys join level and scope with
        // a dash: "hill" is also the beginning of "hill-2-global".
        if (board->level != level) continue;
        board->status = status;
        // The rows go too, so results from before the ride are not shown as current.
        // UpdateFriendsLeaderboard and DoAuth change the status and keep the rows.
        board->rows.reset();
        if (notify) RaiseLeaderboard(board);
    }
}

// Loads nothing itself: it marks the boards Empty and tells listeners, and the next GetLeaderboard
// makes the request.
void ServerManager::UpdateFriendsLeaderboard() {
    for (auto& [key, board] : leaderboards) {
        if (board->scope != "friends") continue;
        board->status = Leaderboard::Status::Empty;
        RaiseLeaderboard(board);
    }
}

void ServerManager::GetLeaderboard(const std::string& level, const std::string& scope,
                                   std::function<void(std::shared_ptr<const Leaderboard>)> callback) {
    auto* s = instance();
    if (!s) {
        if (callback) callback(nullptr);
        return;
    }
    auto board = s->GetLeaderboard(level, scope);
    // The board is Ready or Loading at this point, as an Empty or Failed one was set to Loading on
    // the way. A Ready one is delivered at once, before this method returns; otherwise the
    // callback comes in a later frame or as soon as the load is seen to be over.
    if (board->status != Leaderboard::Status::Loading) {
        if (callback) callback(board);
        return;
    }
    s->Run(s->DoWaitForLeaderboard(board->key(), std::move(callback)));
}

qe::Routine ServerManager::DoWaitForLeaderboard(std::string key,
                                                std::function<void(std::shared_ptr<const Leaderboard>)> callback) {
    // Polled once a frame (no lambdas across the wait: GCC 12 destroys their captures twice).
    std::shared_ptr<Leaderboard> board;
    for (;;) {
        // Looked up again by key in each round, because the finished load replaces the object in
        // the map and the old one would stay Loading. A Failed or Empty board ends the wait too,
        // so the callback has to look at the status. There is no Busy here: the load counts
        // itself.
        auto it = leaderboards.find(key);
        board = it == leaderboards.end() ? nullptr : it->second;
        if (!board || board->status != Leaderboard::Status::Loading) break;
        co_await qe::NextFrame{};
    }
    if (callback) callback(board);
}

// ---------------------------------------------------------------- friends and duels

const std::optional<std::vector<Friend>>& ServerManager::Friends() {
    // None means that no friends section has been merged yet, which differs from an empty list.
    // The static gives callers something to refer to when there is no client.
    static const std::optional<std::vector<Friend>> none;
    return instance() ? instance()->friends : none;
}

int32_t ServerManager::FriendBadges() {
    const auto& list = Friends();
    if (!list) return 0;
    return static_cast<int32_t>(std::count_if(list->begin(), list->end(), [](const Friend& f) { return f.badge; }));
}

void ServerManager::CollectFriendReward(const Friend& f, std::function<void(bool)> callback) {
    auto* s = instance();
    if (!s) return;
    // The answer is merged before the callback runs, so new balances are in place by then. No
    // answer reads as false, and without a client the callback is not called.
    s->Run(s->DoMerge(s->Request("DELETE", "/friend/" + f.invite + "/reward", nullptr), false,
                      [callback](std::optional<json> answer) {
                          if (callback) callback(answer && D::GetBoolean(*answer, "success", false));
                      }));
}

void ServerManager::ChangeFriendshipStatus(const Friend& f, bool deleted, std::function<void(bool)> callback) {
    auto* s = instance();
    if (!s) return;
    qe::Ref<ServerManager> self(s);
    s->Run(s->DoMerge(s->Request("PATCH", "/friend/" + f.invite, Body{{"deleted", deleted}}), false,
                      [self, callback](std::optional<json>) {
                          // Done once the request is over, so that the friends boards are loaded
                          // again with the changed friendship taken into account.
                          if (self) self->UpdateFriendsLeaderboard();
                          if (callback) callback(true);
                      }));
}

void ServerManager::PingFriend(Friend& f) {
    auto* s = instance();
    if (!s) return;
    // The status changes at once, without waiting for the server. `f` may be a copy, so listed
    // friends with the same invite are changed as well; a friends section in the answer then
    // replaces the whole list.
    f.duel = "wait";
    if (s->friends)
        for (Friend& listed : *s->friends)
            if (listed.invite == f.invite) listed.duel = "wait";
    s->Run(s->DoMerge(s->Request("POST", "/duel/" + f.invite + "/ping", nullptr), false, nullptr));
}

void ServerManager::GetDuel(const Friend* f,
                            std::function<void(std::optional<Duel>, std::optional<qx::Message>)> callback) {
    auto* s = instance();
    if (!s) return;
    // With a null friend the path ends in "/duel/" with no invite after it.
    s->Run(s->DoGetDuel(s->Request("GET", "/duel/" + (f ? f->invite : std::string()), nullptr), std::move(callback)));
}

qe::Routine ServerManager::DoGetDuel(Request_ request,
                                     std::function<void(std::optional<Duel>, std::optional<qx::Message>)> callback) {
    Busy busy(busy_);
    auto sent = Send(request);
    co_await sent;
    auto answer = Answer(sent);
    // Three outcomes: a duel, an error turned into a message, or none of both when the answer is
    // missing or holds neither. For a duel the callback can come later than this routine's end,
    // because ParseDuel may wait for the opponent's ghost. The answer is not merged.
    if (answer && answer->contains("duel") && (*answer)["duel"].is_object()) {
        ParseDuel((*answer)["duel"], [callback](std::optional<Duel> duel) {
            if (callback) callback(std::move(duel), std::nullopt);
        });
    } else if (answer && answer->contains("error") && (*answer)["error"].is_object()) {
        if (callback) callback(std::nullopt, EntityParser::ToMessage((*answer)["error"]));
    } else if (callback) {
        callback(std::nullopt, std::nullopt);
    }
}

void ServerManager::SendDuel(const Duel& duel, std::function<void(std::optional<Duel>)> callback) {
    auto* s = instance();
    if (!s) {
        if (callback) callback(std::nullopt);
        return;
    }
    qe::Ref<ServerManager> self(s);
    // The path holds the duel's GUID, where GetDuel uses the friend's invite. Other sections of
    // the answer are merged before the duel in it is parsed.
    s->Run(s->DoMerge(s->Request("POST", "/duel/" + duel.uuid.ToString(), nullptr), false,
                      [self, callback](std::optional<json> answer) {
                          if (self && answer && answer->contains("duel") && (*answer)["duel"].is_object())
                              self->ParseDuel((*answer)["duel"], callback);
                          else if (callback)
                              callback(std::nullopt);
                      }));
}

// Calls back at once when the uuid is not a GUID, when there is no opponent ride or when that ride
// has no GUID; otherwise the callback is left to GhostManager. A caller must therefore cope with
// both an immediate and a late call.
void ServerManager::ParseDuel(const json& info, std::function<void(std::optional<Duel>)> callback) {
    auto uuid = qe::Guid::Parse(D::GetString(info, "uuid", ""));
    if (!uuid) {
        qe::Log::Warning("ServerManager: the duel has no \"uuid\"; ignored");
        if (callback) callback(std::nullopt);
        return;
    }
    // 1.
    Duel duel;
    duel.uuid = *uuid;
    duel.level = D::GetString(info, "level", "");
    duel.vehicle = D::GetString(info, "vehicle", "");
    duel.upgrades = D::GetIntArray(info, "upgrades");
    duel.opponentName = D::GetString(info, "opponentName", "");
    duel.opponentAvatar = D::GetString(info, "opponentAvatar", "");
    duel.wins = D::GetInt(info, "wins", 0);
    duel.losses = D::GetInt(info, "losses", 0);
    // 2. The player's own ride.
    if (info.contains("ride") && info["ride"].is_object()) {
        const json& ride = info["ride"];
        if (auto g = qe::Guid::Parse(D::GetString(ride, "uuid", ""))) duel.ghost = *g;
        duel.score = PlayerState::Score(ride);
        // A ride without a GUID still gives its score, just no ghost. The player's own ghost is
        // handed over without waiting for it; the opponent's is what holds back the callback.
        if (!duel.ghost.IsEmpty()) {
            GhostMetadata metadata;
            metadata.level = duel.level;
            metadata.ride = duel.ghost;
            metadata.url = D::GetString(ride, "ghost", "");
            metadata.distance = duel.score->Distance;
            metadata.time = duel.score->Time;
            metadata.progress = duel.score->Progress;
            GhostManager::AddMetadata(metadata);
        }
    }
    // 3.
    if (!info.contains("opponentRide") || !info["opponentRide"].is_object()) {
        if (callback) callback(duel);
        return;
    }
    // 4. The opponent's ride: called back once its ghost is in the cache.
    const json& ride = info["opponentRide"];
    if (auto g = qe::Guid::Parse(D::GetString(ride, "uuid", ""))) duel.opponentGhost = *g;
    duel.opponentScore = PlayerState::Score(ride);
    if (duel.opponentGhost.IsEmpty()) {
        if (callback) callback(duel);
        return;
    }
    GhostMetadata metadata;
    metadata.level = duel.level;
    metadata.ride = duel.opponentGhost;
    metadata.nick = duel.opponentName;
    metadata.avatar = duel.opponentAvatar;
    metadata.driverStyle = D::GetString(info, "opponentDriverStyle", "");
    metadata.url = D::GetString(ride, "ghost", "");
    metadata.distance = duel.opponentScore->Distance;
    metadata.time = duel.opponentScore->Time;
    metadata.progress = duel.opponentScore->Progress;
    // The duel is captured by value because the local one is gone by the time the ghost is ready.
    GhostManager::AddMetadata(metadata, [duel, callback] {
        if (callback) callback(duel);
    });
}

// ---------------------------------------------------------------- purchases, events, flags, reset

void ServerManager::BuyLevel(const Level& level, const Price& price) {
    if (auto* s = instance()) s->RequestBuyLevel(level, price);
}

void ServerManager::RequestBuyLevel(const Level& level, const Price& price) {
    Body data{{"type", "level"}, {"level", level.identifier}, {"price", Body{{"gems", price.Gems}, {"coins", price.Coins}}}};
    // `notify` is false because the lambda raises StateChanged itself, and it does so without an
    // answer too. Passing true would raise it twice after a successful request.
    Run(DoMerge(Request("POST", "/buy", data), false, [](std::optional<json>) { StateChanged(); }));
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

// A purchase report: the answer's "success" goes to the callback; it is not merged.
qe::Routine ServerManager::DoPurchase(Request_ request, std::function<void(bool)> callback) {
    Busy busy(busy_);
    auto sent = Send(request);
    co_await sent;
    if (callback) {
        auto answer = Answer(sent);
        // A failed request reads as false, just like a refusal by the server.
        callback(answer && D::GetBoolean(*answer, "success", false));
    }
}

void ServerManager::RequestBuyVehicle(const std::string& vehicle, int32_t gems, int32_t coins,
                                      std::function<void(bool)> callback) {
    // Gems and coins stand directly in the body here, as they do for upgrades, while
    // RequestBuyLevel nests them under "price".
    Body data{{"type", "vehicle"}, {"vehicle", vehicle}, {"gems", gems}, {"coins", coins}};
    Run(DoPurchase(Request("POST", "/buy", data), std::move(callback)));
}

void ServerManager::RequestBuyUpgrade(const std::string& vehicle, int32_t upgrade, int32_t level, int32_t gems,
                                      int32_t coins, std::function<void(bool)> callback) {
    Body data{{"type", "upgrade"}, {"vehicle", vehicle}, {"upgrade", upgrade},
              {"level", level},    {"gems", gems},       {"coins", coins}};
    Run(DoPurchase(Request("POST", "/buy", data), std::move(callback)));
}

void ServerManager::LogEvent(const std::string& eventName, int32_t value, const std::optional<nlohmann::json>& data) {
    auto* s = instance();
    if (!s) return;
    // The caller's data goes in first and the fixed keys are written over it, so an entry named
    // "event" or "player" in it does not survive. Data that is not an object is ignored. Each call
    // gets a new GUID.
    Body body = data && data->is_object() ? Body(*data) : Body::object();
    body["uuid"] = qe::Guid::NewGuid().ToString();
    body["event"] = eventName;
    body["value"] = value;
    SetDeviceInfo(body);
    s->Run(s->DoMerge(s->Request("POST", "/event", body), false, nullptr));
}

void ServerManager::DeleteFlag(const std::string& level) {
    auto* s = instance();
    if (!s) return;
    s->Run(s->DoMerge(s->Request("DELETE", "/flags/" + level, nullptr), true, nullptr));
}

void ServerManager::ResetProgress(std::function<void(qe::Guid)> callback) {
    auto* s = instance();
    if (!s) return;
    // The state is read now, when the request is built, so it is the progress held at the time of
    // the call.
    s->Run(s->DoReset(s->Request("POST", "/reset", Body{{"state", s->GetState()}}), std::move(callback)));
}

qe::Routine ServerManager::DoReset(Request_ request, std::function<void(qe::Guid)> callback) {
    Busy busy(busy_);
    auto sent = Send(request);
    co_await sent;
    // Stays empty if the request failed or if "device" is missing or not a GUID, and an empty GUID
    // is how the callback learns of the failure. The rest of the answer is not merged.
    qe::Guid device;
    if (auto answer = Answer(sent))
        if (answer->contains("device") && (*answer)["device"].is_string())
            if (auto g = qe::Guid::Parse((*answer)["device"].get<std::string>())) device = *g;
    if (callback) callback(device);
}

void ServerManager::SendDeferredAppLink(const std::string& url) {
    Body data{{"appLink", url}};
    SetDeviceInfo(data);
    Run(DoFire(Request("POST", "/deferred_app_link", data)));
}

}  // namespace qx
