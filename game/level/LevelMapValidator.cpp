/*
 * Checks a parsed LevelMap against the rules for a playable level and gathers messages, going on
 * after a problem so that one run can report several. Check looks at the start and finish first,
 * then at the map's properties, and then walks the objects once, testing each by its type and
 * counting the limited kinds. The totals are compared with their maxima after that walk. The range
 * helpers accept a missing property but report one of the wrong type, which the LevelMap readers
 * would silently replace with a fallback. The map is not changed, and nothing is kept between
 * calls.
 */
#include "game/level/LevelMapValidator.h"

#include <cmath>
#include <cstdio>

namespace qx {
namespace {

// Formats limits for messages without trailing zeros: 1.4 gives "1.4", where std::to_string would
// give "1.400000". With %g's six significant digits, 1000000 comes out as "1e+06".
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// A number property within ±limit; absent is fine (the reader's default).
bool WithinOrAbsent(const std::map<std::string, nlohmann::json>& props, const std::string& key, double limit) {
    // Looks at the raw JSON value, because Float() would answer a wrong type with its fallback and
    // so hide the mistake. The string "5" fails here, as does any other value that is not a
    // number.
    auto it = props.find(key);
    if (it == props.end()) return true;
    if (!it->second.is_number()) return false;
    double v = it->second.get<double>();
    return std::isfinite(v) && std::abs(v) <= limit;
}

// A number property from lo to hi; absent is fine.
bool InRangeOrAbsent(const std::map<std::string, nlohmann::json>& props, const std::string& key, double lo,
                     double hi) {
    auto it = props.find(key);
    if (it == props.end()) return true;
    if (!it->second.is_number()) return false;
    double v = it->second.get<double>();
    return std::isfinite(v) && v >= lo && v <= hi;
}

// A rectangle object with a real area (Tiled: not a point, polyline or polygon).
bool IsRectangle(const LevelMap::Object& o) {
    return o.points.empty() && o.size.x > 0 && o.size.y > 0;
}

// Where a bridge may hang: the ends of ground pieces and docks (their vertices).
bool NearGround(const LevelMap& map, const glm::vec2& p, double reach) {
    for (const LevelMap::Object& o : map.objects) {
        // Terrain marked as ceiling does not count as ground. Only vertices are measured, so an
        // anchor over the middle of a long segment fails even when it touches the line. With a
        // reach of 1.5, an anchor at (0, 0) accepts a vertex at (1, 1), 1.41 away, but not one at
        // (1.5, 1), 1.80 away.
        if ((o.type != "Terrain" || o.Bool("ceiling", false)) && o.type != "Dock") continue;
        for (const glm::vec2& q : o.points)
            if (glm::distance(p, q) <= reach) return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> LevelMapValidator::Check(const LevelMap& map) {
    std::vector<std::string> problems;
    auto problem = [&](const std::string& text) { problems.push_back(map.name + ": " + text); };

    // These point into `map.objects`, in map order, so starts[1] below is the second Start in the
    // file.
    const auto starts = map.ObjectsOfType("Start");
    const auto finishes = map.ObjectsOfType("Finish");
    if (starts.empty()) problem("there is no Start");
    else if (starts.size() > 1) problem(starts[1]->Describe() + " is a second Start; a level has exactly one");
    if (finishes.empty()) problem("there is no Finish");
    else if (finishes.size() > 1) problem(finishes[1]->Describe() + " is a second Finish; a level has exactly one");
    // Compared only when there is exactly one of each, since otherwise the pair is ambiguous and
    // already reported. The Finish counts by its centre and the Start by its position: a Finish
    // with its left edge at 8 and a width of 6 has its centre at 11, ahead of a Start at 10. Equal
    // values are refused.
    if (starts.size() == 1 && finishes.size() == 1 && !(finishes[0]->center().x > starts[0]->position.x))
        problem("the Finish (" + finishes[0]->Describe() + ") is not ahead of the Start");

    auto target = map.properties.find("targetCoinValue");
    if (target == map.properties.end()) {
        problem("the map property \"targetCoinValue\" is missing");
    } else {
        const nlohmann::json& v = target->second;
        // Read as a double, so 500.0 passes as well as 500, while 2.5 fails the floor test and 0
        // the lower bound. The type is tested before get<double>(), which would throw on a string.
        double d = v.is_number() ? v.get<double>() : 0;
        if (!v.is_number() || !std::isfinite(d) || d != std::floor(d) || d < 1 || d > MaxCoinValue)
            problem("\"targetCoinValue\" must be a whole number from 1 to " + std::to_string(MaxCoinValue));
    }
    for (const char* key : {"gravityX", "gravityY"})
        if (!WithinOrAbsent(map.properties, key, MaxGravity))
            problem(std::string("\"") + key + "\" must be a number from -" + Number(MaxGravity) + " to " +
                    Number(MaxGravity));
    if (!WithinOrAbsent(map.properties, "leftLimit", MaxLeftLimit))
        problem("\"leftLimit\" must be a number from -" + Number(MaxLeftLimit) + " to " + Number(MaxLeftLimit));

    // Indexed directly by checkpoint number, so element 0 stays unused. Each flag records that the
    // number has been seen; a level without checkpoints raises no problem.
    bool checkpoint[3] = {false, false, false};
    size_t fuelCans = 0, coinSlots = 0, headlights = 0, areas = 0, bridges = 0, docks = 0, pumps = 0, oil = 0;
    for (const LevelMap::Object& o : map.objects) {
        if (o.type == "Water" || o.type == "Oil" || o.type == "Ice" || o.type == "CollapsingPlatform") {
            // Counted before the shape is tested, so malformed areas still count towards the
            // maximum.
            ++areas;
            if (o.type == "Oil") ++oil;
            if (!IsRectangle(o)) {
                problem(o.Describe() + ": a " + o.type + " must be a rectangle with a width and a height" +
                        (o.type == "Water" || o.type == "Oil" ? " (its top edge is the surface)" : ""));
                // Without a real width and height the size tests below would mean nothing, so the
                // object gets this one message only.
                continue;
            }
            if (o.size.x > MaxAreaSize || o.size.y > MaxAreaSize)
                problem(o.Describe() + ": a " + o.type + " may be at most " + Number(MaxAreaSize) + " units across");
            // Oil must meet this range as well as the common size bound above, so a pool 2500
            // units wide is reported twice.
            if (o.type == "Oil" && (o.size.x < MinOilWidth || o.size.x > MaxOilWidth))
                problem(o.Describe() + ": an Oil pool must be " + Number(MinOilWidth) + " to " + Number(MaxOilWidth) +
                        " units wide");
            if (o.type == "Water" && (!InRangeOrAbsent(o.properties, "force", -1000, 1000) ||
                                      !InRangeOrAbsent(o.properties, "drag", 0, 1000)))
                problem(o.Describe() + ": water's \"force\" must lie within ±1000 and its \"drag\" from 0 to 1000");
            if (o.type == "Oil" && (!InRangeOrAbsent(o.properties, "density", 0, 1000) ||
                                    !InRangeOrAbsent(o.properties, "drag", 0, 1000)))
                problem(o.Describe() + ": oil's \"density\" and \"drag\" must be numbers from 0 to 1000");
            if (o.type == "Ice" && !InRangeOrAbsent(o.properties, "friction", 0, MaxIceFriction))
                problem(o.Describe() + ": ice's \"friction\" must be a number from 0 to " + Number(MaxIceFriction));
            continue;
        }
        if (o.type == "Bridge") {
            ++bridges;
            // Must come first: the code below reads points[0] and points[1], and the `continue`
            // keeps an outline of any other length away from them.
            if (o.points.size() != 2 || o.closed) {
                problem(o.Describe() + ": a Bridge must be a line of two points, its anchors at either end");
                continue;
            }
            const double length = glm::distance(o.points[0], o.points[1]);
            // The negated form makes a NaN length fail too, where testing for "too short or too
            // long" would let it through.
            if (!(length >= 0.1 && length <= MaxBridgeLength))
                problem(o.Describe() + ": a Bridge must be 0.1 to " + Number(MaxBridgeLength) + " units long");
            // Each end is tested by itself, so a bridge hanging free at both ends gets two
            // messages. The two anchors may rest on different pieces.
            for (int end = 0; end < 2; ++end)
                if (!NearGround(map, o.points[static_cast<size_t>(end)], BridgeAnchorReach))
                    problem(o.Describe() + ": the bridge's " + (end == 0 ? "first" : "second") +
                            " anchor is not at the end of a ground piece or dock (within " +
                            Number(BridgeAnchorReach) + " units)");
            // The lower bound rules out zero and negative masses.
            if (!InRangeOrAbsent(o.properties, "plankMass", 0.001, MaxPlankMass))
                problem(o.Describe() + ": \"plankMass\" must be a number from 0.001 to " + Number(MaxPlankMass));
            continue;
        }
        if (o.type == "Dock") {
            ++docks;
            // No `continue` follows, so a dock with a bad outline has its thickness checked as
            // well.
            if (o.points.size() < 2 || o.closed)
                problem(o.Describe() + ": a Dock must be a polyline of at least two points");
            if (!InRangeOrAbsent(o.properties, "thickness", MinDockThickness, MaxDockThickness))
                problem(o.Describe() + ": a Dock's \"thickness\" must be a number from " + Number(MinDockThickness) +
                        " to " + Number(MaxDockThickness));
            continue;
        }
        if (o.type == "OilPump") {
            ++pumps;
            auto d = o.properties.find("distance");
            // The fallback of -1 lies outside the permitted range, so an integer too large for
            // int, such as 3000000000, is refused too. A missing distance is fine.
            if (d != o.properties.end() && (!d->second.is_number_integer() || o.Int("distance", -1) < 0 ||
                                            o.Int("distance", -1) > 4))
                problem(o.Describe() + ": an OilPump's \"distance\" must be a whole number from 0 to 4");
            continue;
        }
        if (o.type == "Checkpoint") {
            auto index = o.properties.find("index");
            int i = o.Int("index", 0);
            // Here a missing property is a problem, unlike most others in this function. An index
            // that does not fit an int reads as 0 and fails as well. This test must stay ahead of
            // the next branch, because it keeps `i` within the bounds of `checkpoint`.
            if (index == o.properties.end() || !index->second.is_number_integer() || (i != 1 && i != 2))
                problem(o.Describe() + ": a checkpoint's \"index\" must be 1 or 2");
            else if (checkpoint[i])
                problem(o.Describe() + " is a second checkpoint " + std::to_string(i));
            else
                checkpoint[i] = true;
        } else if (o.type == "FuelCan") {
            ++fuelCans;
        } else if (o.type == "Headlights") {
            ++headlights;
        } else if (o.type == "CoinGroup") {
            // Each vertex of the group's outline is one coin slot, so the maximum applies to all
            // groups together, not to each one.
            coinSlots += o.points.size();
        } else if (o.type == "CoinSpawner") {
            if (!WithinOrAbsent(o.properties, "slope", MaxDensity) ||
                !WithinOrAbsent(o.properties, "intercept", MaxDensity))
                problem(o.Describe() + ": \"slope\" and \"intercept\" must be numbers from -" + Number(MaxDensity) +
                        " to " + Number(MaxDensity));
        } else if (o.type == "Prop") {
            // Both limits apply to the magnitude, so negative scales and depths pass.
            if (!WithinOrAbsent(o.properties, "scale", MaxPropScale) ||
                !WithinOrAbsent(o.properties, "z", MaxPropDepth))
                problem(o.Describe() + ": \"scale\" must lie within ±" + Number(MaxPropScale) + " and \"z\" within ±" +
                        Number(MaxPropDepth));
        }
    }
    if (fuelCans > MaxFuelCans)
        problem(std::to_string(fuelCans) + " fuel cans; a level may have at most " + std::to_string(MaxFuelCans));
    if (headlights > MaxHeadlights)
        problem(std::to_string(headlights) + " headlight zones; a level may have at most " +
                std::to_string(MaxHeadlights));
    // Exactly `max` is still allowed: 50 bridges pass, and 51 give a single message with the
    // total, not one for each bridge too many.
    auto tooMany = [&](size_t n, size_t max, const char* what) {
        if (n > max) problem(std::to_string(n) + " " + what + "; a level may have at most " + std::to_string(max));
    };
    tooMany(areas, MaxAreas, "water, oil, ice and collapsing platform areas");
    tooMany(bridges, MaxBridges, "bridges");
    // Oil pools were counted among the areas too, so they use up both allowances.
    tooMany(oil, MaxOilPools, "oil pools");
    tooMany(docks, MaxDocks, "docks");
    tooMany(pumps, MaxPumps, "oil pumps");
    if (coinSlots > MaxCoinSlots)
        problem(std::to_string(coinSlots) + " coin slots; a level may have at most " + std::to_string(MaxCoinSlots));
    return problems;
}

}  // namespace qx
