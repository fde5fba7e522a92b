/*
 * Converts the player's progress to and from a compact binary save file and a JSON object, and
 * builds it from the older PlayerData record. Write runs Serialize and then stores the bytes; Read
 * checks the file's size, loads it and hands the bytes to Deserialize. The file holds no field
 * names, so Serialize and Deserialize must keep the same order and widths. The binary form loses
 * precision and clamps to its narrow fields, while FromJson refuses values that do not fit. Both
 * readers return none on failure: the file side logs the reason, and the JSON side passes it back
 * as text.
 */
#include "game/core/PlayerState.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtil.h"
#include "game/core/BinaryReader.h"
#include "game/core/BinaryReaderWriterExtension.h"
#include "game/core/BinaryWriter.h"
#include "game/core/IOException.h"
#include "game/core/PlayerData.h"
#include "game/core/Utf8.h"

namespace qx {
namespace {

// Exactly three characters with no terminating zero. Deserialize compares against its own letters,
// so a change here has to be made there too.
constexpr char kMagic[3] = {'P', 'L', 'A'};
constexpr uint8_t kVersion = 1;
constexpr size_t kMaxFileSize = PlayerState::MaxFileSize;
// Applied only when the old record is converted. The four bits a level gets in the file could hold
// up to 15.
constexpr int kMaxUpgradeLevel = 11;
// A hundred times this is 2147483600, just under the 32-bit limit of 2147483647. Floats of this
// size are 2 apart, and this even number is held exactly.
constexpr float kMaxTime = 21474836.0f;

// Saturates, because casting a double outside the 32-bit range is undefined. Inside the range the
// cast cuts toward zero, so 2.9 gives 2 and -2.9 gives -2.
int32_t ToInt32(double d) {
    if (std::isnan(d)) return 0;
    if (d >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (d <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(d);
}

// Dictionary readers: numbers from any numeric value, booleans from booleans.
float NumberOr0(const nlohmann::json& values, const char* key) {
    auto it = values.find(key);
    if (it == values.end() || !it->is_number()) return 0.0f;
    // Beyond the float range the conversion is undefined; saturate instead.
    constexpr double kMax = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(it->get<double>(), -kMax, kMax));
}
int32_t WholeOr0(const nlohmann::json& values, const char* key) {
    auto it = values.find(key);
    if (it == values.end() || !it->is_number()) return 0;
    // Unsigned numbers also answer true to is_number_integer, so they are asked for first. Read as
    // int64_t, a value of 2^63 or more would turn negative and saturate at the wrong end.
    if (it->is_number_unsigned()) return ToInt32(static_cast<double>(it->get<uint64_t>()));
    if (it->is_number_integer()) return ToInt32(static_cast<double>(it->get<int64_t>()));
    return ToInt32(it->get<double>());
}
// The float's shortest decimal form as a JSON number, so 65.43f reads 65.43
// and parses back to the same float.
nlohmann::json FloatJson(float f) {
    // JSON has no form for NaN or infinity, so both become 0.
    if (!std::isfinite(f)) return 0.0;
    char buffer[32];
    // Widening 65.43f straight to double would print about 65.4300003. The shortest text "65.43",
    // parsed as a double, prints as 65.43 again. to_chars writes no terminating zero, so the
    // std::string supplies the one strtod needs.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), f);
    if (ec != std::errc()) return static_cast<double>(f);
    return std::strtod(std::string(buffer, end).c_str(), nullptr);
}

// Numbers are not taken as flags: a 1 under the key reads as false.
bool BoolOrFalse(const nlohmann::json& values, const char* key) {
    auto it = values.find(key);
    return it != values.end() && it->is_boolean() && it->get<bool>();
}

// `value` × `scale` cut toward zero, except that a value which is the
// nearest float to the next fraction step counts as that step: 0.53 read back
// from 53 hundredths is 0.52999997f, and must be written as 53 again.
int32_t ScaledTruncate(float value, double scale) {
    if (std::isnan(value)) return 0;
    double x = static_cast<double>(value) * scale;
    if (x >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (x <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    int32_t r = static_cast<int32_t>(x);
    // For 0.53 the product is 52.999997 and r is 52; 53 / 100 as a float equals the value, so r
    // becomes 53. A value of 0.525 stays at 52, since no step matches it. The limit tests keep the
    // increment from overflowing, and the next line mirrors this for negative values.
    if (x > 0 && r < std::numeric_limits<int32_t>::max() && static_cast<float>((r + 1.0) / scale) == value) ++r;
    if (x < 0 && r > std::numeric_limits<int32_t>::min() && static_cast<float>((r - 1.0) / scale) == value) --r;
    return r;
}

// The avatar and country fields hold exactly two characters. A longer value
// keeps its first two; a one-digit avatar gets a leading zero ("7" -> "07");
// anything else that is not two characters of valid UTF-8 (none, empty, one
// character) is stored as the default. The field then reads back as written.
std::string TwoCharacters(const std::optional<std::string>& value, const char* fallback, bool padDigit) {
    if (!value || !Utf8::IsValid(*value)) return fallback;
    const std::string& v = *value;
    // Counts characters and not bytes, so the result can be longer than two bytes. Deserialize
    // reads two characters to match.
    if (Utf8::Length(v) >= 2) return v.substr(0, Utf8::PrefixBytes(v, 2));
    if (padDigit && v.size() == 1 && v[0] >= '0' && v[0] <= '9') return "0" + v;
    return fallback;
}

// Packs four bits per level with the first level lowest, so {1, 2, 3, 4} becomes 0x4321. A missing
// level counts as 1, which is why no list at all gives 0x1111. Entries after the fourth are
// dropped, and the clamp keeps a level from spilling into its neighbour's bits.
uint16_t PackLevels(const std::vector<int32_t>* levels) {
    if (!levels) return 0x1111;
    uint16_t packed = 0;
    for (int i = 0; i < 4; ++i) {
        int32_t level = i < static_cast<int>(levels->size()) ? (*levels)[i] : 1;
        packed = static_cast<uint16_t>(packed | (std::clamp(level, 0, 15) << (4 * i)));
    }
    return packed;
}

// The reverse of PackLevels: 0x4321 gives {1, 2, 3, 4}. The result has four entries even if the
// list that was packed had fewer.
std::vector<int32_t> UnpackLevels(uint16_t packed) {
    return {packed & 15, (packed >> 4) & 15, (packed >> 8) & 15, (packed >> 12) & 15};
}

// The message names the field but leaves out the text itself.
bool WritableText(const std::string& s, const char* what) {
    if (Utf8::IsValid(s)) return true;
    qe::Log::Error(std::string("Cannot save progress: ") + what + " is not valid UTF-8 text");
    return false;
}

// Gives null for an unknown vehicle, which PackLevels turns into level 1 throughout. operator[]
// would insert an entry and cannot be used on a const map.
const std::vector<int32_t>* Find(const std::map<std::string, std::vector<int32_t>>& map, const std::string& key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

}  // namespace

// ---- Score ----

PlayerState::Score::Score(float progress, bool completed, int32_t distance, float time, bool star1, bool star2,
                          bool star3)
    : Progress(progress), Completed(completed), Distance(distance), Time(time), Star1(star1), Star2(star2),
      Star3(star3) {}

// Lenient, unlike FromJson: a missing or wrongly typed entry becomes 0 or false. UpdateRank is
// called outside the test because it deals with non-objects itself.
PlayerState::Score::Score(const nlohmann::json& values) {
    if (values.is_object()) {
        Progress = NumberOr0(values, ProgressKey);
        Completed = BoolOrFalse(values, CompletedKey);
        Distance = WholeOr0(values, DistanceKey);
        Time = NumberOr0(values, TimeKey);
        Star1 = BoolOrFalse(values, Star1Key);
        Star2 = BoolOrFalse(values, Star2Key);
        Star3 = BoolOrFalse(values, Star3Key);
    }
    UpdateRank(values);
}

// Rank and Flag are left out although the constructor reads them, so they do not survive a round
// trip through this form.
nlohmann::json PlayerState::Score::ToDictionary() const {
    return {{ProgressKey, FloatJson(Progress)}, {CompletedKey, Completed}, {DistanceKey, Distance}, {TimeKey, FloatJson(Time)},
            {Star1Key, Star1},       {Star2Key, Star2},         {Star3Key, Star3}};
}

// Replaces the rank and flag without touching the result itself. Input that is not an object, or
// lacks the keys, resets them to 0 and false.
void PlayerState::Score::UpdateRank(const nlohmann::json& values) {
    if (!values.is_object()) {
        Rank = 0;
        Flag = false;
        return;
    }
    Rank = WholeOr0(values, RankKey);
    Flag = BoolOrFalse(values, FlagKey);
}

// Completion and stars add up over all runs, even from a worse one, while progress, distance and
// time follow the better run. The return value speaks only of distance and time, so a new star won
// on a shorter run still returns None.
PlayerState::Score::Improvement PlayerState::Score::UpdateBestScore(const Score& score) {
    Completed = Completed || score.Completed;
    Star1 = Star1 || score.Star1;
    Star2 = Star2 || score.Star2;
    Star3 = Star3 || score.Star3;
    if (Distance < score.Distance) {
        Progress = score.Progress;
        Distance = score.Distance;
        Time = score.Time;
        return Improvement::Distance;
    }
    // At equal distance the shorter time wins: 500 in 38 s against 500 in 40 s replaces only the
    // time.
    if (Distance == score.Distance && score.Time < Time) {
        Time = score.Time;
        return Improvement::Time;
    }
    return Improvement::None;
}

// ---- Conversion of the old record ----

PlayerState::PlayerState(const PlayerData& old) {
    guid = old.guid;
    deviceUuid = old.deviceUuid;
    install = old.install;
    playerId = old.playerId;
    invite = old.invite;
    nick = old.nick;
    avatar = old.avatar;
    country = old.country;
    coins = old.coins;
    coinDoublerValidTimestamp = old.coinDoublerValidTimestamp;
    gems = old.jams;
    unlockedVehicles = old.unlockedVehicles;
    // Works on a copy and only lowers levels: 14 becomes 11, while smaller values and the length
    // of each list stay as they were.
    auto limited = [](const std::map<std::string, std::vector<int32_t>>& in) {
        auto out = in;
        for (auto& [vehicle, levels] : out)
            for (auto& level : levels) level = std::min(level, kMaxUpgradeLevel);
        return out;
    };
    availableUpgradeLevels = limited(old.availableUpgradeLevels);
    equippedUpgradeLevels = limited(old.equippedUpgradeLevels);
    // The old scores have no stars, so these start as false. Their Rank and Flag are not carried
    // over.
    for (auto& [level, s] : old.bestScores) bestScores[level] = Score(s.Progress, s.Completed, s.Distance, s.Time, false, false, false);
}

// ---- Save file ----

std::optional<std::vector<uint8_t>> PlayerState::Serialize() const {
    // A vehicle listed twice is one vehicle; the file cannot hold it twice.
    std::vector<const std::string*> vehicles;
    // The first mention of a vehicle is kept, in the original order. Deserialize refuses a file
    // that lists one twice, so a duplicate written here would make the save unreadable.
    std::set<std::string> seen;
    for (auto& v : unlockedVehicles)
        if (seen.insert(v).second) vehicles.push_back(&v);
    // Each count is written as a single byte, so 256 entries would wrap to 0.
    if (vehicles.size() > 255 || bestScores.size() > 255) {
        qe::Log::Error(qe::Format("Cannot save progress: {0} vehicles and {1} best scores exceed the file's limit of 255",
                                  vehicles.size(), bestScores.size()));
        return std::nullopt;
    }
    // Texts are checked before the first byte is written, so a bad one ends the save with its own
    // message.
    if (invite && !WritableText(*invite, "the invite code")) return std::nullopt;
    if (nick && !WritableText(*nick, "the nick")) return std::nullopt;
    for (auto* v : vehicles)
        if (!WritableText(*v, "a vehicle identifier")) return std::nullopt;
    for (auto& [level, s] : bestScores)
        if (!WritableText(level, "a level identifier")) return std::nullopt;

    // From here on, the order and width of the writes are the file format. Deserialize mirrors
    // them, so a change on one side needs the same on the other.
    BinaryWriter w;
    w.WriteBytes(kMagic, 3);
    w.WriteByte(kVersion);
    auto g = guid.ToBytes();
    w.WriteBytes(g.data(), g.size());
    auto d = deviceUuid.ToBytes();
    w.WriteBytes(d.data(), d.size());
    w.WriteInt64(install);
    w.WriteInt64(playerId);
    BinaryReaderWriterExtension::WriteNullableString(w, invite);
    BinaryReaderWriterExtension::WriteNullableString(w, nick);
    std::string a = TwoCharacters(avatar, DefaultAvatar, true);
    std::string c = TwoCharacters(country, DefaultCountry, false);
    // Written without a length. The reader relies on there being exactly two characters, which
    // TwoCharacters ensures.
    w.WriteBytes(a.data(), a.size());
    w.WriteBytes(c.data(), c.size());
    w.WriteInt32(coins);
    w.WriteInt32(gems);
    w.WriteByte(static_cast<uint8_t>(vehicles.size()));
    for (auto* v : vehicles) {
        w.WriteString(*v);
        // Levels are saved only for unlocked vehicles; map entries for other vehicles are not
        // written. An unlocked vehicle without an entry gets level 1 in all four places.
        w.WriteUInt16(PackLevels(Find(availableUpgradeLevels, *v)));
        w.WriteUInt16(PackLevels(Find(equippedUpgradeLevels, *v)));
    }
    w.WriteByte(static_cast<uint8_t>(bestScores.size()));
    for (auto& [level, s] : bestScores) {
        w.WriteString(level);
        // Progress is 0 to 1; a stray value is clamped rather than wrapped.
        float progress = std::isnan(s.Progress) ? 0.0f : std::clamp(s.Progress, 0.0f, 1.0f);
        // Stored in steps of 1/255: 0.5 gives 127.5, is written as 127 and reads back as about
        // 0.498. Writing that value again gives 127 once more.
        w.WriteByte(static_cast<uint8_t>(ScaledTruncate(progress, 255.0)));
        // 16 bits hold +-32767 m; longer distances are stored as the limit.
        w.WriteInt16(static_cast<int16_t>(std::clamp<int32_t>(s.Distance, -32768, 32767)));
        // Hundredths in 32 bits hold +-21474836 s; longer times are stored as
        // that limit, which reads back (and writes again) unchanged.
        w.WriteInt32(ScaledTruncate(std::isnan(s.Time) ? 0.0f : std::clamp(s.Time, -kMaxTime, kMaxTime), 100.0));
        uint8_t flags = 0;
        if (s.Completed) flags |= CompletedFlag;
        if (s.Star1) flags |= Star1Flag;
        if (s.Star2) flags |= Star2Flag;
        if (s.Star3) flags |= Star3Flag;
        w.WriteByte(flags);
    }
    w.WriteInt64(coinDoublerValidTimestamp);
    w.WriteInt64(lastFreeGiftTimestamp);
    // The reader refuses larger files, so such a record is never written.
    if (w.data().size() > kMaxFileSize) {
        qe::Log::Error(qe::Format("Cannot save progress: the record takes {0} bytes, more than a progress file holds ({1})",
                                  w.data().size(), kMaxFileSize));
        return std::nullopt;
    }
    return std::move(w.data());
}

// Fills a local state, so bad input gives none and not a partly read record. `source` serves only
// to name the input in log messages.
std::optional<PlayerState> PlayerState::Deserialize(const std::vector<uint8_t>& bytes, const std::string& source) {
    try {
        BinaryReader r(bytes);
        auto magic = r.ReadBytes(3);
        uint8_t version = r.ReadByte();
        if (magic[0] != 'P' || magic[1] != 'L' || magic[2] != 'A' || version != kVersion)
            throw IOException("not a version 1 progress file");
        PlayerState s;
        std::array<uint8_t, 16> g{};
        for (auto& b : g) b = r.ReadByte();
        s.guid = qe::Guid::FromBytes(g);
        for (auto& b : g) b = r.ReadByte();
        s.deviceUuid = qe::Guid::FromBytes(g);
        s.install = r.ReadInt64();
        s.playerId = r.ReadInt64();
        s.invite = BinaryReaderWriterExtension::ReadNullableString(r);
        s.nick = BinaryReaderWriterExtension::ReadNullableString(r);
        s.avatar = r.ReadUtf8Characters(2);
        s.country = r.ReadUtf8Characters(2);
        s.coins = r.ReadInt32();
        s.gems = r.ReadInt32();
        // The count comes from one byte, so the loop runs at most 255 times.
        int vehicles = r.ReadByte();
        for (int i = 0; i < vehicles; ++i) {
            std::string id = r.ReadString();
            auto available = UnpackLevels(r.ReadUInt16());
            auto equipped = UnpackLevels(r.ReadUInt16());
            // Each vehicle read gets an entry in this map, so it also serves as the record of
            // identifiers already seen.
            if (s.availableUpgradeLevels.count(id)) throw IOException("vehicle \"" + id + "\" is listed twice");
            s.unlockedVehicles.push_back(id);
            s.availableUpgradeLevels[id] = available;
            s.equippedUpgradeLevels[id] = equipped;
        }
        int scores = r.ReadByte();
        for (int i = 0; i < scores; ++i) {
            std::string level = r.ReadString();
            Score score;
            // Divides in double and then narrows, the same calculation ScaledTruncate uses to
            // recognise a step, so an unchanged value is written back as the same byte.
            score.Progress = static_cast<float>(r.ReadByte() / 255.0);
            score.Distance = r.ReadInt16();
            // The file holds hundredths of a second: 4050 becomes 40.5.
            score.Time = static_cast<float>(r.ReadInt32() / 100.0);
            uint8_t flags = r.ReadByte();
            // Each flag is true when its bit is set; bits outside the four masks are ignored.
            score.Completed = flags & CompletedFlag;
            score.Star1 = flags & Star1Flag;
            score.Star2 = flags & Star2Flag;
            score.Star3 = flags & Star3Flag;
            if (!s.bestScores.emplace(level, score).second) throw IOException("level \"" + level + "\" is listed twice");
        }
        s.coinDoublerValidTimestamp = r.ReadInt64();
        // Stored, but the server's profile is the source of this time.
        r.ReadInt64();
        // Extra bytes at the end bring a warning, and the record is still used.
        if (!r.AtEnd())
            qe::Log::Warning(qe::Format("{0}: ignoring {1} bytes after the progress record", source, r.remaining()));
        return s;
    } catch (const IOException& e) {
        qe::Log::Error(qe::Format("Cannot read progress from {0}: {1}", source, e.what()));
        return std::nullopt;
    }
}

bool PlayerState::Write(const std::filesystem::path& path) const {
    auto bytes = Serialize();
    // A record that cannot be serialized returns before the file is touched, so an earlier save
    // stays in place.
    if (!bytes) return false;
    return qe::WriteFileAtomic(path, *bytes);
}

std::optional<PlayerState> PlayerState::Read(const std::filesystem::path& path) {
    std::error_code ec;
    // A file that is not there gives none without a log entry, unlike the failures below. exists
    // also returns false when the check itself fails, and that case ends here too.
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        qe::Log::Error("Cannot read progress from " + path.string() + ": " + ec.message());
        return std::nullopt;
    }
    // Tested before loading, so an oversized file does not cost the memory to hold it. The same
    // limit is passed on to the read.
    if (size > kMaxFileSize) {
        qe::Log::Error(qe::Format("Cannot read progress from {0}: {1} bytes is too large for a progress file",
                                  path.string(), size));
        return std::nullopt;
    }
    auto bytes = qe::ReadFileBytes(path, kMaxFileSize);
    if (!bytes) {
        qe::Log::Error("Cannot read progress from " + path.string());
        return std::nullopt;
    }
    return Deserialize(*bytes, path.string());
}

// ---- JSON form ----

namespace {
// A default-built json is null, so a missing text is written as null and its key stays present, as
// FromJson requires.
nlohmann::json OptionalText(const std::optional<std::string>& s) { return s ? nlohmann::json(*s) : nlohmann::json(); }
nlohmann::json LevelsMap(const std::map<std::string, std::vector<int32_t>>& map) {
    // Starts as an object on purpose: with an empty map a default json would stay null, which
    // LevelsFrom refuses.
    nlohmann::json out = nlohmann::json::object();
    for (auto& [k, v] : map) out[k] = v;
    return out;
}

// Thrown by the helpers below and caught in FromJson, which passes the text on to its caller.
struct JsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Returns a reference into `j`, so `j` must outlive its use. The key must be present even where
// null is an allowed value.
const nlohmann::json& Member(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end()) throw JsonError(std::string("missing \"") + key + "\"");
    return *it;
}
// Being noreturn, it lets Whole and GuidText end with this call and no return value.
[[noreturn]] void Wrong(const char* key, const char* expected) {
    throw JsonError(std::string("\"") + key + "\" should be " + expected);
}
template <class I>
I Whole(const nlohmann::json& v, const char* key) {
    if (v.is_number_integer()) {
        // Compares each number in its own signedness, so the range tests do not mix signed and
        // unsigned values. For int32_t, 3000000000 fits neither branch and falls through to Wrong,
        // as does a fraction such as 2.5.
        if (v.is_number_unsigned()) {
            auto u = v.get<uint64_t>();
            if (u <= static_cast<uint64_t>(std::numeric_limits<I>::max())) return static_cast<I>(u);
        } else {
            auto i = v.get<int64_t>();
            if (i >= std::numeric_limits<I>::min() && i <= std::numeric_limits<I>::max()) return static_cast<I>(i);
        }
    }
    Wrong(key, sizeof(I) == 8 ? "a signed 64-bit whole number" : "a signed 32-bit whole number");
}
float Number(const nlohmann::json& v, const char* key) {
    if (!v.is_number()) Wrong(key, "a number");
    double d = v.get<double>();
    // Refuses a number beyond the float range, where NumberOr0 would saturate.
    if (std::fabs(d) > std::numeric_limits<float>::max()) Wrong(key, "a 32-bit number");
    return static_cast<float>(d);
}
bool Bool(const nlohmann::json& v, const char* key) {
    if (!v.is_boolean()) Wrong(key, "true or false");
    return v.get<bool>();
}
// The reverse of OptionalText: null becomes none, while an empty text stays a text.
std::optional<std::string> OptText(const nlohmann::json& v, const char* key) {
    if (v.is_null()) return std::nullopt;
    if (!v.is_string()) Wrong(key, "a text or null");
    return v.get<std::string>();
}
// Null and unparsable texts are errors here, so a profile without a GUID cannot be loaded this
// way.
qe::Guid GuidText(const nlohmann::json& v, const char* key) {
    if (v.is_string())
        if (auto g = qe::Guid::Parse(v.get<std::string>())) return *g;
    Wrong(key, "a GUID text");
}
std::map<std::string, std::vector<int32_t>> LevelsFrom(const nlohmann::json& v, const char* key) {
    if (!v.is_object()) Wrong(key, "an object of vehicle -> four upgrade levels");
    std::map<std::string, std::vector<int32_t>> out;
    for (auto& [vehicle, levels] : v.items()) {
        if (!levels.is_array()) Wrong(key, "an object of vehicle -> four upgrade levels");
        std::vector<int32_t> list;
        // One level that is not a 32-bit whole number fails the whole record.
        for (auto& l : levels) list.push_back(Whole<int32_t>(l, key));
        out[vehicle] = list;
    }
    return out;
}
}  // namespace

// FromJson demands each key written here, including those inside a score, so a new or renamed key
// has to change in both methods. Levels, distances and times are written without the limits of the
// binary form.
nlohmann::json PlayerState::ToJson() const {
    nlohmann::json scores = nlohmann::json::object();
    for (auto& [level, s] : bestScores) scores[level] = s.ToDictionary();
    return nlohmann::json{{"guid", guid.ToString()},
                          {"deviceUuid", deviceUuid.ToString()},
                          {"install", install},
                          {"playerId", playerId},
                          {"invite", OptionalText(invite)},
                          {"nick", OptionalText(nick)},
                          {"avatar", OptionalText(avatar)},
                          {"country", OptionalText(country)},
                          {"coins", coins},
                          {"gems", gems},
                          {"unlockedVehicles", unlockedVehicles},
                          {"availableUpgradeLevels", LevelsMap(availableUpgradeLevels)},
                          {"equippedUpgradeLevels", LevelsMap(equippedUpgradeLevels)},
                          {"bestScores", scores},
                          {"coinDoublerValidTimestamp", coinDoublerValidTimestamp},
                          {"lastFreeGiftTimestamp", lastFreeGiftTimestamp}};
}

std::optional<PlayerState> PlayerState::FromJson(const nlohmann::json& j, std::string* error) {
    try {
        if (!j.is_object()) throw JsonError("the progress record should be a JSON object");
        PlayerState s;
        s.guid = GuidText(Member(j, "guid"), "guid");
        s.deviceUuid = GuidText(Member(j, "deviceUuid"), "deviceUuid");
        s.install = Whole<int64_t>(Member(j, "install"), "install");
        s.playerId = Whole<int64_t>(Member(j, "playerId"), "playerId");
        s.invite = OptText(Member(j, "invite"), "invite");
        s.nick = OptText(Member(j, "nick"), "nick");
        s.avatar = OptText(Member(j, "avatar"), "avatar");
        s.country = OptText(Member(j, "country"), "country");
        s.coins = Whole<int32_t>(Member(j, "coins"), "coins");
        s.gems = Whole<int32_t>(Member(j, "gems"), "gems");
        const auto& vehicles = Member(j, "unlockedVehicles");
        if (!vehicles.is_array()) Wrong("unlockedVehicles", "a list of texts");
        for (auto& v : vehicles) {
            if (!v.is_string()) Wrong("unlockedVehicles", "a list of texts");
            s.unlockedVehicles.push_back(v.get<std::string>());
        }
        s.availableUpgradeLevels = LevelsFrom(Member(j, "availableUpgradeLevels"), "availableUpgradeLevels");
        s.equippedUpgradeLevels = LevelsFrom(Member(j, "equippedUpgradeLevels"), "equippedUpgradeLevels");
        const auto& scores = Member(j, "bestScores");
        if (!scores.is_object()) Wrong("bestScores", "an object of level -> score");
        for (auto& [level, v] : scores.items()) {
            if (!v.is_object()) Wrong("bestScores", "an object of level -> score");
            // Filled by the strict helpers and not by the Score constructor, which would quietly
            // turn a missing or mistyped entry into 0 or false. Rank and Flag are not read here.
            Score score;
            score.Progress = Number(Member(v, Score::ProgressKey), Score::ProgressKey);
            score.Completed = Bool(Member(v, Score::CompletedKey), Score::CompletedKey);
            score.Distance = Whole<int32_t>(Member(v, Score::DistanceKey), Score::DistanceKey);
            score.Time = Number(Member(v, Score::TimeKey), Score::TimeKey);
            score.Star1 = Bool(Member(v, Score::Star1Key), Score::Star1Key);
            score.Star2 = Bool(Member(v, Score::Star2Key), Score::Star2Key);
            score.Star3 = Bool(Member(v, Score::Star3Key), Score::Star3Key);
            s.bestScores[level] = score;
        }
        s.coinDoublerValidTimestamp = Whole<int64_t>(Member(j, "coinDoublerValidTimestamp"), "coinDoublerValidTimestamp");
        s.lastFreeGiftTimestamp = Whole<int64_t>(Member(j, "lastFreeGiftTimestamp"), "lastFreeGiftTimestamp");
        return s;
    } catch (const JsonError& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

}  // namespace qx
