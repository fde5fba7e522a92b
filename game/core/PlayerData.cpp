/*
 * Turns a decoded .NET object graph into a PlayerData record and checks the shape of what it reads
 * on the way. FromNrbf looks up the root's members by name and hands them to an Extractor, whose
 * methods either return a converted value or throw ShapeError. That throw unwinds through nested
 * lists and maps to the one catch in FromNrbf, so the caller gets a whole record or none. A member
 * that the graph lacks is skipped and leaves the default set in the class.
 */
#include "game/core/PlayerData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace qx {
namespace {

using Value = NrbfGraph::Value;
using Node = NrbfGraph::Node;

// Signals a value of the wrong kind or range. FromNrbf catches this type alone, so other
// exceptions, such as a failed allocation, pass through to its caller.
struct ShapeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// With a start position of 0, rfind can match only at index 0, so a long string is not searched
// beyond its beginning.
bool StartsWith(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }

// Keeps only a reference to the graph, so the graph must outlive it and the nodes and values it
// hands out. The `what` argument is a path for messages that grows with nesting: a bad time in the
// score for key "a" is reported as "bestScores[a] time is not a number".
class Extractor {
public:
    explicit Extractor(const NrbfGraph& g) : g_(g) {}

    // Where null is acceptable, as in List, Map and Score, the caller tests for it before coming
    // here.
    const Node& Object(const Value& v, const std::string& what) const {
        const Node* n = g_.NodeOf(v);
        if (!n || n->kind != Node::Kind::Object) throw ShapeError(what + " is not an object");
        return *n;
    }

    const Value* Member(const Node& object, std::string_view name) const { return g_.Member(object, name); }

    int64_t Int(const Value& v, const std::string& what) const {
        if (v.kind == Value::Kind::Int) return v.i;
        // An unsigned value passes only up to 2^63-1, because a larger one would turn negative in
        // the cast.
        if (v.kind == Value::Kind::UInt && v.u <= static_cast<uint64_t>(INT64_MAX)) return static_cast<int64_t>(v.u);
        throw ShapeError(what + " is not a whole number");
    }
    // Goes through Int, so both signed and unsigned values are accepted. A value outside 32 bits
    // fails the record; it is not clamped as in Float.
    int32_t Int32(const Value& v, const std::string& what) const {
        int64_t i = Int(v, what);
        if (i < INT32_MIN || i > INT32_MAX) throw ShapeError(what + " is out of range");
        return static_cast<int32_t>(i);
    }
    bool Bool(const Value& v, const std::string& what) const {
        if (v.kind != Value::Kind::Bool) throw ShapeError(what + " is not a boolean");
        return v.i != 0;
    }
    float Float(const Value& v, const std::string& what) const {
        // Only the Double kind counts, so a whole number in this place is an error.
        if (v.kind != Value::Kind::Double) throw ShapeError(what + " is not a number");
        // NaN compares false with both bounds and would pass through the clamp, so it is replaced
        // by 0 first.
        if (std::isnan(v.d)) return 0.0f;
        // Converting a double outside the float range is undefined, so 1e300 or infinity becomes
        // the largest float.
        constexpr double kMax = std::numeric_limits<float>::max();
        return static_cast<float>(std::clamp(v.d, -kMax, kMax));
    }
    // None stands for a null value and is not an error; a value of another kind throws. Callers
    // that cannot use null, such as StringList and Map, must test the result.
    std::optional<std::string> Text(const Value& v, const std::string& what) const {
        if (v.IsNull()) return std::nullopt;
        auto t = g_.TextOf(v);
        if (!t) throw ShapeError(what + " is not a text");
        return t;
    }

    // System.Guid: _a (32 bits), _b, _c (16 bits), _d to _k (bytes).
    qe::Guid Guid(const Value& v, const std::string& what) const {
        const Node& o = Object(v, what);
        // Takes either signedness, since the callers keep only the low 32, 16 or 8 bits and the
        // cast preserves them. An _a of -2 ends in FFFFFFFE and gives the bytes FE FF FF FF.
        auto part = [&](const char* name) -> uint64_t {
            const Value* m = Member(o, name);
            if (!m || (m->kind != Value::Kind::Int && m->kind != Value::Kind::UInt))
                throw ShapeError(what + " is not a GUID");
            return m->kind == Value::Kind::Int ? static_cast<uint64_t>(m->i) : m->u;
        };
        std::array<uint8_t, 16> b{};
        uint64_t a = part("_a"), bb = part("_b"), c = part("_c");
        // The first three fields are laid out with the lowest byte first, so _a = 0x11223344
        // becomes 44 33 22 11. The eight single bytes after them keep their order.
        for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(a >> (8 * i));
        b[4] = static_cast<uint8_t>(bb);
        b[5] = static_cast<uint8_t>(bb >> 8);
        b[6] = static_cast<uint8_t>(c);
        b[7] = static_cast<uint8_t>(c >> 8);
        static const char* tail[] = {"_d", "_e", "_f", "_g", "_h", "_i", "_j", "_k"};
        for (int i = 0; i < 8; ++i) b[8 + i] = static_cast<uint8_t>(part(tail[i]));
        return qe::Guid::FromBytes(b);
    }

    const Node& Array(const Value& v, const std::string& what) const {
        const Node* n = g_.NodeOf(v);
        if (!n || n->kind != Node::Kind::Array) throw ShapeError(what + " is not an array");
        return *n;
    }

    // List<T>: the first _size entries of _items.
    std::vector<const Value*> List(const Value& v, const std::string& what) const {
        std::vector<const Value*> out;
        // A null list counts as an empty one.
        if (v.IsNull()) return out;
        const Node& o = Object(v, what);
        // Only the start of the name is compared, because the element type follows it in a generic
        // type's name.
        if (!StartsWith(o.classInfo->name, "System.Collections.Generic.List`1")) throw ShapeError(what + " is not a list");
        const Value* items = Member(o, "_items");
        const Value* size = Member(o, "_size");
        if (!items || !size) throw ShapeError(what + " is not a list");
        int64_t n = Int(*size, what + " size");
        // An empty list may come without a backing array; with any other size the array is
        // required.
        if (items->IsNull() && n == 0) return out;
        const Node& array = Array(*items, what + " items");
        // The backing array may be longer than the list: a size of 3 with 4 items yields three
        // entries and ignores the fourth. A size above the array's length would index past its
        // end.
        if (n < 0 || static_cast<uint64_t>(n) > array.values.size()) throw ShapeError(what + " has a bad size");
        for (int64_t i = 0; i < n; ++i) out.push_back(&array.values[i]);
        return out;
    }

    // Takes a pointer so that an absent member gives an empty list, as a null list does. A null
    // entry inside the list is an error, because the result has no way to hold it.
    std::vector<std::string> StringList(const Value* v, const std::string& what) const {
        std::vector<std::string> out;
        if (!v) return out;
        for (const Value* e : List(*v, what)) {
            auto t = Text(*e, what + " entry");
            if (!t) throw ShapeError(what + " holds a null entry");
            out.push_back(*t);
        }
        return out;
    }

    // Dictionary<string, T>: the key/value pairs of "KeyValuePairs" (absent
    // when the dictionary never held anything). A key given twice is an error.
    template <class T, class F>
    std::map<std::string, T> Map(const Value* v, const std::string& what, F convert) const {
        std::map<std::string, T> out;
        if (!v || v->IsNull()) return out;
        const Node& o = Object(*v, what);
        if (!StartsWith(o.classInfo->name, "System.Collections.Generic.Dictionary`2"))
            throw ShapeError(what + " is not a dictionary");
        const Value* pairs = Member(o, "KeyValuePairs");
        if (!pairs || pairs->IsNull()) return out;
        // Each pair is an object with "key" and "value" members. `convert` receives the value and
        // a path with the key in brackets, so its own errors name the entry.
        for (const Value& p : Array(*pairs, what + " pairs").values) {
            const Node& pair = Object(p, what + " pair");
            const Value* key = Member(pair, "key");
            const Value* value = Member(pair, "value");
            if (!key || !value) throw ShapeError(what + " holds a malformed pair");
            auto k = Text(*key, what + " key");
            if (!k) throw ShapeError(what + " holds a null key");
            // emplace keeps the first entry and returns false for a repeated key. The value is
            // converted before the insertion, so a malformed value is reported ahead of the
            // duplicate.
            if (!out.emplace(*k, convert(*value, what + "[" + *k + "]")).second)
                throw ShapeError(what + " holds the key \"" + *k + "\" twice");
        }
        return out;
    }

    template <class I>
    std::vector<I> IntArray(const Value& v, const std::string& what) const {
        std::vector<I> out;
        if (v.IsNull()) return out;
        for (const Value& e : Array(v, what).values) {
            // Four-byte elements go through Int32 and its range check, so one oversized element
            // fails the record and is not cut to 32 bits.
            if constexpr (sizeof(I) == 4) out.push_back(Int32(e, what));
            else out.push_back(Int(e, what));
        }
        return out;
    }

    // The serializer stores a C# auto-property under its backing field, hence the names in angle
    // brackets. A null score or an absent field keeps the defaults.
    PlayerData::Score Score(const Value& v, const std::string& what) const {
        PlayerData::Score s;
        if (v.IsNull()) return s;
        const Node& o = Object(v, what);
        if (auto* m = Member(o, "<Progress>k__BackingField")) s.Progress = Float(*m, what + " progress");
        if (auto* m = Member(o, "<Completed>k__BackingField")) s.Completed = Bool(*m, what + " completed");
        if (auto* m = Member(o, "<Distance>k__BackingField")) s.Distance = Int32(*m, what + " distance");
        if (auto* m = Member(o, "<Time>k__BackingField")) s.Time = Float(*m, what + " time");
        if (auto* m = Member(o, "<Rank>k__BackingField")) s.Rank = Int32(*m, what + " rank");
        if (auto* m = Member(o, "<Flag>k__BackingField")) s.Flag = Bool(*m, what + " flag");
        return s;
    }

private:
    const NrbfGraph& g_;
};

}  // namespace

std::optional<PlayerData> PlayerData::FromNrbf(const NrbfGraph& graph, std::string* error) {
    try {
        Extractor x(graph);
        const Node& root = graph.rootNode();
        if (root.kind != Node::Kind::Object) throw ShapeError("the root is not an object");
        const std::string& name = root.classInfo->name;
        // The class may sit in a namespace (".") or inside another class ("+"). The separator is
        // part of the test, so "OldPlayerData" is refused, and the length test asks for at least
        // one character before the 11 of ".PlayerData".
        bool isPlayerData = name == "PlayerData" || (name.size() > 11 && (name.ends_with(".PlayerData") || name.ends_with("+PlayerData")));
        if (!isPlayerData) throw ShapeError("the root is a " + name + ", not a PlayerData");

        PlayerData d;
        // Gives null for a member the graph does not have. That is different from a member holding
        // null, which goes on to its converter and is judged there.
        auto m = [&](const char* n) { return x.Member(root, n); };
        if (auto* v = m("guid")) d.guid = x.Guid(*v, "guid");
        if (auto* v = m("deviceUuid")) d.deviceUuid = x.Guid(*v, "deviceUuid");
        if (auto* v = m("install")) d.install = x.Int(*v, "install");
        if (auto* v = m("playerId")) d.playerId = x.Int(*v, "playerId");
        if (auto* v = m("invite")) d.invite = x.Text(*v, "invite");
        if (auto* v = m("nick")) d.nick = x.Text(*v, "nick");
        if (auto* v = m("avatar")) d.avatar = x.Text(*v, "avatar");
        if (auto* v = m("premium")) d.premium = x.Bool(*v, "premium");
        if (auto* v = m("country")) d.country = x.Text(*v, "country");
        if (auto* v = m("underage")) d.underage = x.Bool(*v, "underage");
        if (auto* v = m("coins")) d.coins = x.Int32(*v, "coins");
        if (auto* v = m("jams")) d.jams = x.Int32(*v, "jams");
        // StringList and Map take the pointer itself and turn an absent member into an empty
        // collection, so these lines need no test of their own.
        d.unlockedWorlds = x.StringList(m("unlockedWorlds"), "unlockedWorlds");
        d.unlockedVehicles = x.StringList(m("unlockedVehicles"), "unlockedVehicles");
        auto ints = [&](const Value& v, const std::string& w) { return x.IntArray<int32_t>(v, w); };
        d.equippedUpgradeLevels = x.Map<std::vector<int32_t>>(m("equippedUpgradeLevels"), "equippedUpgradeLevels", ints);
        d.availableUpgradeLevels = x.Map<std::vector<int32_t>>(m("availableUpgradeLevels"), "availableUpgradeLevels", ints);
        d.temperatures = x.Map<std::vector<int64_t>>(m("temperatures"), "temperatures",
                                                     [&](const Value& v, const std::string& w) { return x.IntArray<int64_t>(v, w); });
        d.bestDistances = x.Map<int32_t>(m("bestDistances"), "bestDistances",
                                         [&](const Value& v, const std::string& w) { return x.Int32(v, w); });
        d.totalDistances = x.Map<int64_t>(m("totalDistances"), "totalDistances",
                                          [&](const Value& v, const std::string& w) { return x.Int(v, w); });
        d.bestScores = x.Map<Score>(m("bestScores"), "bestScores",
                                    [&](const Value& v, const std::string& w) { return x.Score(v, w); });
        if (auto* v = m("coinDoublerValidTimestamp")) d.coinDoublerValidTimestamp = x.Int(*v, "coinDoublerValidTimestamp");
        if (auto* v = m("lastFreeGiftTimestamp")) d.lastFreeGiftTimestamp = x.Int(*v, "lastFreeGiftTimestamp");
        if (auto* v = m("lastDailyGiftTimestamp")) d.lastDailyGiftTimestamp = x.Int(*v, "lastDailyGiftTimestamp");
        if (auto* v = m("ratedGame")) d.ratedGame = x.Bool(*v, "ratedGame");
        if (auto* v = m("lastRatedVersion")) d.lastRatedVersion = x.Text(*v, "lastRatedVersion");
        return d;
    } catch (const ShapeError& e) {
        // The half-filled record is local to the try block and is gone by now. `error` is null by
        // default, hence the test.
        if (error) *error = e.what();
        return std::nullopt;
    }
}

}  // namespace qx
