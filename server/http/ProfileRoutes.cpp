/*
 * Answers the profile side of the API: it finds or creates the caller's profile, applies what the
 * body reports, and builds the reply from the repository. Start is the way in and needs only a
 * device header; the other handlers that touch a profile begin with Identity::Require, so they
 * refuse callers without a known profile and its device. Input is then parsed under the configured
 * size limit. Invite links from three of the handlers meet in FollowLink, and Start and Refresh
 * share FullAnswer. State lives in the repository, reached through the shared context.
 */
#include "server/http/ProfileRoutes.h"

#include <httplib.h>

#include <algorithm>

#include "engine/core/Guid.h"
#include "server/http/HttpError.h"
#include "server/http/Identity.h"
#include "server/http/JsonBody.h"
#include "server/rules/InputRules.h"
#include "server/rules/InviteCode.h"
#include "server/rules/ResponseSections.h"
#include "server/rules/ServerClock.h"

namespace qxs {
namespace {
// Upper bound for the gems and coins a new profile may bring along from the device.
constexpr int64_t kMostBalance = 1'000'000'000;

std::string CountryOf(const std::string& language) {
    // "en-GB" / "en_GB" -> "GB"
    auto sep = language.find_first_of("-_");
    // Exactly two characters must follow the first separator. "en-GB" has 5 - 2 - 1 = 2 and gives
    // "GB"; "en" has no separator, and "es-419" and "zh-Hant-TW" have too much after it, so they
    // give "".
    if (sep == std::string::npos || language.size() - sep - 1 != 2) return {};
    std::string c = language.substr(sep + 1);
    for (char& ch : c) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (!std::all_of(c.begin(), c.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; })) return {};
    return c;
}
}  // namespace

// Binds each path to its handler. The privacy answer is a constant and asks for no identity.
void ProfileRoutes::Register(Router& r) {
    r.Post("/start", [this](const httplib::Request& q) { return Start(q); });
    r.Post("/auth", [this](const httplib::Request& q) { return Auth(q); });
    r.Post("/profile", [this](const httplib::Request& q) { return Profile(q); });
    r.Get("/privacy", [](const httplib::Request&) { return nlohmann::json{{"privacy", true}}; });
    r.Post("/register_device", [this](const httplib::Request& q) { return RegisterDevice(q); });
    r.Post("/refresh", [this](const httplib::Request& q) { return Refresh(q); });
    r.Post("/state", [this](const httplib::Request& q) { return State(q); });
    r.Post("/gift", [this](const httplib::Request& q) { return Gift(q); });
    r.Post("/event", [this](const httplib::Request& q) { return Event(q); });
    r.Post("/deferred_app_link", [this](const httplib::Request& q) { return DeferredAppLink(q); });
    r.Post("/reset", [this](const httplib::Request& q) { return Reset(q); });
}

// Builds the record from the body's "state", stores it and returns it as the repository then holds
// it. Vehicles and scores are read before anything is written, so an error in them leaves no
// half-made profile behind.
ProfileRecord ProfileRoutes::NewProfile(const std::string& device, const JsonBody& body) {
    // A new player's own progress becomes the server's starting point.
    JsonBody state = body.Object("state");
    ProfileRecord p;
    p.device = device;
    // Balances are clamped, not refused: -5 becomes 0 and 2,000,000,000 becomes 1,000,000,000.
    p.gems = std::clamp<int64_t>(state.Int("gems"), 0, kMostBalance);
    p.coins = std::clamp<int64_t>(state.Int("coins"), 0, kMostBalance);
    p.vehicles = InputRules::ReadVehicles(state.json().value("vehicles", nlohmann::json())).dump();
    std::vector<ScoreRecord> scores;
    if (state.Has("scores")) {
        auto s = state.Object("scores").json();
        for (auto& [level, v] : s.items()) scores.push_back(InputRules::ReadScore(level, v));
    }
    p.language = body.String("language");
    p.country = CountryOf(body.String("preferredLanguage"));
    // Each attempt draws a new identifier and a new invite code, since CreateProfile may return
    // none. After eight failures the client gets a 503.
    for (int attempt = 0; attempt < 8; ++attempt) {
        p.uuid = qe::Guid::NewGuid().ToString();
        p.invite = InviteCode::New();
        if (auto id = ctx_.repository.CreateProfile(p)) {
            p.id = *id;
            // Scores need the profile's id, so they can only be merged once the profile exists.
            for (auto& s : scores) ctx_.repository.MergeScore(p.id, s);
            return *ctx_.repository.ProfileById(p.id);
        }
    }
    throw HttpError(503, "cannot create a profile now");
}

// Writes the link only when Verify returns an account and `current` is given. No provider or a
// failed check gives none without an error. Both callers pass a profile and need only the link,
// not the result.
std::optional<ProfileRecord> ProfileRoutes::LinkedProfile(const JsonBody& credentials, const ProfileRecord* current) {
    std::string provider = credentials.String("provider");
    if (provider.empty()) return std::nullopt;
    InputRules::RequireIdentifier(provider, "the provider");
    auto account = ctx_.auth.Verify(credentials.json());
    if (!account) return std::nullopt;  // unverified credentials link nothing
    if (current) ctx_.repository.LinkAccount(current->id, provider, *account);
    return current ? std::optional<ProfileRecord>(*current) : std::nullopt;
}

// Makes the player and the owner of an invite link friends, and rewards both the first time. An
// empty link, a link without a code, an unknown code and the player's own code are quietly
// ignored, so callers may pass whatever they received.
void ProfileRoutes::FollowLink(ProfileRecord& profile, const std::string& url) {
    if (url.empty()) return;
    std::string code = InviteCode::FromLink(url);
    if (code.empty()) return;
    auto inviter = ctx_.repository.ProfileByInvite(code);
    if (!inviter || inviter->id == profile.id) return;
    // Must be read before AddFriendship; afterwards the two would count as known and no reward
    // would be given. A link followed again while the friendship stands pays nothing.
    bool known = ctx_.repository.Friend(profile.id, inviter->id).has_value();
    ctx_.repository.AddFriendship(profile.id, inviter->id);
    if (!known && ctx_.config.inviteReward > 0) {
        // One entry for each direction, so both sides get the same reward.
        ctx_.repository.AddFriendReward(profile.id, inviter->id, ctx_.config.inviteReward);
        ctx_.repository.AddFriendReward(inviter->id, profile.id, ctx_.config.inviteReward);
    }
}

// The answer shared by Start and Refresh. "dailyReward" is left out when there is none to offer,
// so clients must not expect the key.
nlohmann::json ProfileRoutes::FullAnswer(const ProfileRecord& p) {
    nlohmann::json a = {{"profile", ResponseSections::Profile(p)},
                        {"configuration", ctx_.config.configuration},
                        {"accounts", ResponseSections::Accounts(ctx_.repository, p)},
                        {"state", ResponseSections::State(ctx_.repository, p)},
                        {"levels", ResponseSections::Levels(ctx_.repository, ctx_.config, p)},
                        {"friends", ResponseSections::Friends(ctx_.repository, p)}};
    if (auto daily = ResponseSections::DailyReward(ctx_.config, p, ServerClock::Now())) a["dailyReward"] = *daily;
    return a;
}

// Finds the profile by header, then by recovery, and otherwise creates one. It then merges what
// the device reports, saves, follows any link and answers with the full state.
nlohmann::json ProfileRoutes::Start(const httplib::Request& q) {
    // Identity::Require would not do here: a new player has a device but no profile yet.
    auto device = Identity::Header(q, "QX-Device-UUID");
    if (!device) throw HttpError(401, "a device identifier is required");
    JsonBody body = JsonBody::Parse(q, ctx_.config.jsonBodyLimit);
    std::optional<ProfileRecord> profile;
    if (auto uuid = Identity::Header(q, "QX-Profile-UUID")) {
        // An identifier the server does not know is no error; the request goes on to recovery or a
        // new profile.
        profile = ctx_.repository.ProfileByUuid(*uuid);
        if (profile && profile->device != *device) throw HttpError(403, "the profile belongs to another device");
    }
    JsonBody credentials = body.Object("auth");
    // Recovery is tried only when the header led to no profile and no credentials were sent. If it
    // fails, the player gets a new profile and no error.
    if (!profile && !body.Has("auth") && body.Has("recover")) {
        // Recovery needs both halves of the old identity: the profile and the
        // device it was bound to. The profile then moves to this device.
        JsonBody recover = body.Object("recover");
        // Normalising both halves lets a GUID in capitals match the stored text. A malformed half
        // ends the recovery.
        std::string oldProfile = Identity::NormalGuid(recover.String("profile"));
        std::string oldDevice = Identity::NormalGuid(recover.String("device"));
        if (!oldProfile.empty() && !oldDevice.empty()) {
            auto old = ctx_.repository.ProfileByUuid(oldProfile);
            if (old && old->device == oldDevice) {
                old->device = *device;
                ctx_.repository.SaveProfile(*old);
                profile = old;
            }
        }
    }
    if (!profile) profile = NewProfile(*device, body);
    // By now a profile exists in every case, so a verified account has something to be linked to.
    if (body.Has("auth")) LinkedProfile(credentials, &*profile);
    // The device's best scores join the server's (the better of each stays);
    // they never reach a leaderboard, which ranks verified rides only.
    nlohmann::json scores = body.Object("state").Object("scores").json();
    // For a profile created just now these scores were merged already; merging them again changes
    // nothing, as the better one stays. The loop runs over a copy because the JsonBody objects it
    // came from were temporaries.
    for (auto& [level, v] : scores.items()) ctx_.repository.MergeScore(profile->id, InputRules::ReadScore(level, v));
    std::string language = body.String("language");
    // A language over 16 bytes is ignored, not refused, so an odd setting cannot keep a player
    // from starting.
    if (!language.empty() && language.size() <= 16) profile->language = language;
    // A country is filled in once and then kept, even when the preferred language changes later.
    if (profile->country.empty()) profile->country = CountryOf(body.String("preferredLanguage"));
    if (body.Has("preferences")) profile->preferences = body.Object("preferences").json().dump();
    std::string service = body.String("msgService");
    if (!service.empty() && service.size() <= 32) {
        profile->msgService = service;
        // The token is cut at 4096 bytes here, whereas RegisterDevice refuses a longer one.
        profile->msgToken = body.String("msgToken").substr(0, 4096);
    }
    // The save comes before FollowLink and the reload after it, so the answer shows what the
    // repository holds once both are done.
    ctx_.repository.SaveProfile(*profile);
    FollowLink(*profile, body.String("url"));
    profile = ctx_.repository.ProfileById(profile->id);
    nlohmann::json answer = FullAnswer(*profile);
    if (ctx_.config.update.is_object()) answer["update"] = ctx_.config.update;
    if (ctx_.config.message.is_object()) answer["message"] = ctx_.config.message;
    // The gift is only announced here. It is taken through /gift with the action "delete".
    if (profile->giftGems > 0) answer["gift"] = {{"message", profile->giftMessage}, {"gems", profile->giftGems}};
    return answer;
}

// Answers with the accounts as they stand afterwards. Credentials that fail the check give no
// error; the list just lacks the account.
nlohmann::json ProfileRoutes::Auth(const httplib::Request& q) {
    ProfileRecord p = Identity::Require(q, ctx_.repository);
    JsonBody body = JsonBody::Parse(q, ctx_.config.jsonBodyLimit);
    LinkedProfile(body.Object("auth"), &p);
    return {{"accounts", ResponseSections::Accounts(ctx_.repository, p)}};
}

// Changes the name, the avatar or both. Both are checked before the save, so a good name sent with
// a bad avatar changes nothing.
nlohmann::json ProfileRoutes::Profile(const httplib::Request& q) {
    ProfileRecord p = Identity::Require(q, ctx_.repository);
    const ProfileRecord before = p;
    JsonBody body = JsonBody::Parse(q, ctx_.config.jsonBodyLimit);
    if (body.Has("name")) {
        std::string nick = body.String("name");
        if (!InputRules::IsNick(nick)) throw HttpError(400, "the nickname must be 2 to 24 characters of text");
        p.nick = nick;
    }
    if (body.Has("avatar")) {
        std::string avatar = body.String("avatar");
        if (!InputRules::IsAvatar(avatar)) throw HttpError(400, "unknown avatar");
        p.avatar = avatar;
    }
    // Compared with the copy from before the edits, so sending the same name again does not throw
    // the boards away.
    bool shown = p.nick != before.nick || p.avatar != before.avatar;
    ctx_.repository.SaveProfile(p);
    // Boards in memory show the old name or picture; the next read rebuilds them.
    if (shown) ctx_.leaderboards.InvalidateAll();
    return {{"profile", ResponseSections::Profile(p)}};
}

// Both values are required and over-long ones are refused, so a push registration is stored whole
// or not at all.
nlohmann::json ProfileRoutes::RegisterDevice(const httplib::Request& q) {
    ProfileRecord p = Identity::Require(q, ctx_.repository);
    JsonBody body = JsonBody::Parse(q, ctx_.config.jsonBodyLimit);
    std::string service = body.RequiredString("msgService");
    std::string token = body.RequiredString("msgToken");
    if (service.size() > 32 || token.size() > 4096) throw HttpError(400, "push registration too long");
    p.msgService = service;
    p.msgToken = token;
    ctx_.repository.SaveProfile(p);
    return nlohmann::json::object();
}

nlohmann::json ProfileRoutes::Refresh(const httplib::Request& q) {
    ProfileRecord p = Identity::Require(q, ctx_.repository);
    JsonBody body = JsonBody::Parse(q, ctx_.config.jsonBodyLimit);
    FollowLink(p, body.String("url"));
    // Read again because following the link may have changed what the repository holds for this
    // player.
    p = *ctx_.repository.ProfileById(p.id);
    nlohmann::json a = FullAnswer(p);
    a.erase("configuration");
    return a;
}

// Applies a balance change the client reports, if its context permits it. An unknown context or
// amounts outside the limits are not an error: the answer is "applied": false and the balances
// stay.
nlohmann::json ProfileRoutes::State(const httplib::Request& q) {
    ProfileRecord p = Identity::Require(q, ctx_.repository);
    JsonBody body = JsonBody::Parse(q, ctx_.config.jsonBodyLimit);
    std::string context = body.String("context");
    int64_t gems = body.Int("gems");
    int64_t coins = body.Int("coins");
    int64_t now = ServerClock::Now();
    const auto& c = ctx_.config;
    bool applied = false;
    // Each reason may only move the balances the way the game does.
    if (context == "free-gift") {
        // The interval counts from the last claim. With an interval of 3600 and a claim at 1000, a
        // request at 4600 passes and one at 4599 does not.
        if (gems > 0 && gems <= c.freeGift && coins == 0 && now - p.freeGift >= c.freeGiftInterval)
            applied = ctx_.repository.ClaimFreeGift(p.id, p.freeGift, now, gems);
    } else if (context == "rewarded-ad") {
        if (gems > 0 && gems <= c.freeGift && coins == 0) applied = ctx_.repository.AdjustBalance(p.id, gems, 0, context, "", 0);
    } else if (context == "coin-doubler" || context == "double-earnings") {
        if (coins > 0 && coins <= c.maxRideCoins && gems == 0)
            applied = ctx_.repository.AdjustBalance(p.id, 0, coins, context, "", 0);
    } else if (context == "refuel") {
        // Gems are spent here, so the amount must be negative. With maxStateGems at 5, -500 is
        // accepted and -501 is not.
        if (gems < 0 && coins == 0 && gems >= -c.maxStateGems * 100)
            applied = ctx_.repository.AdjustBalance(p.id, gems, 0, context, "", 0);
    } else if (context == "daily-reward") {
        int64_t day = body.Int("day");
        int64_t due = ResponseSections::DueDailyDay(c, p, now);
        // A due day of 0 means nothing can be claimed. The client must name the very day that is
        // due, and the gems and coins it reports are not used: the amounts come from the
        // configuration.
        if (due != 0 && day == due) {
            int64_t addGems = 0, addCoins = 0;
            // Days count from 1 and the list from 0, so day 3 reads entry 2. Several items of one
            // type add up, and other types are skipped.
            for (auto& item : c.dailyRewards[static_cast<size_t>(due - 1)].value("reward", nlohmann::json::array())) {
                int64_t amount = item.value("amount", int64_t{0});
                std::string type = item.value("type", std::string());
                if (type == "coins") addCoins += amount;
                if (type == "gems") addGems += amount;
            }
            // A negative total in the configuration counts as 0, so a claim cannot cost the player
            // anything.
            applied = ctx_.repository.ClaimDailyReward(p.id, p.dailyAt, due, now, std::max<int64_t>(0, addGems),
                                                       std::max<int64_t>(0, addCoins));
        }
    }
    return {{"applied", applied}};
}

// Takes the waiting gift on "delete". Other actions, or none, change nothing and get the same
// empty answer.
nlohmann::json ProfileRoutes::Gift(const httplib::Request& q) {
    ProfileRecord p = Identity::Require(q, ctx_.repository);
    JsonBody body = JsonBody::Parse(q, ctx_.config.jsonBodyLimit);
    if (body.String("action") == "delete") ctx_.repository.TakeGift(p.id);
    return nlohmann::json::object();
}

nlohmann::json ProfileRoutes::Event(const httplib::Request& q) {
    ProfileRecord p = Identity::Require(q, ctx_.repository);
    JsonBody body = JsonBody::Parse(q, ctx_.config.jsonBodyLimit);
    std::string uuid = Identity::NormalGuid(body.RequiredString("uuid"));
    if (uuid.empty()) throw HttpError(400, "\"uuid\" must be a GUID");
    std::string name = body.RequiredString("event");
    // RequiredString lets "" through, hence the check for an empty name.
    if (name.empty() || name.size() > 64) throw HttpError(400, "bad event name");
    nlohmann::json data = body.json();
    // What remains is stored as the event's own data. The first three keys are passed to
    // InsertEvent separately or already read; the last three are dropped, and the player is taken
    // from the identity headers.
    for (const char* k : {"uuid", "event", "value", "player", "version", "platform"}) data.erase(k);
    ctx_.repository.InsertEvent(uuid, p.id, name, body.Int("value"), data.dump());
    return nlohmann::json::object();
}

nlohmann::json ProfileRoutes::DeferredAppLink(const httplib::Request& q) {
    ProfileRecord p = Identity::Require(q, ctx_.repository);
    JsonBody body = JsonBody::Parse(q, ctx_.config.jsonBodyLimit);
    std::string url = body.RequiredString("appLink");
    if (url.size() > 2048) throw HttpError(400, "link too long");
    // The link is recorded before it is followed, so one without an invite code is kept too.
    ctx_.repository.AddAppLink(p.id, url);
    FollowLink(p, url);
    return nlohmann::json::object();
}

nlohmann::json ProfileRoutes::Reset(const httplib::Request& q) {
    ProfileRecord p = Identity::Require(q, ctx_.repository);
    // Called for its checks alone: an oversized or malformed body ends the request before anything
    // is reset.
    JsonBody::Parse(q, ctx_.config.jsonBodyLimit);
    // The profile keeps its identity and moves to a new device; its progress
    // starts over. The old device can no longer act for it.
    std::string device = qe::Guid::NewGuid().ToString();
    ctx_.repository.ResetProgress(p.id);
    p.device = device;
    ctx_.repository.SaveProfile(p);
    // The client must send this device from now on; with the old one Identity::Require answers
    // 403.
    return {{"device", device}};
}

}  // namespace qxs
