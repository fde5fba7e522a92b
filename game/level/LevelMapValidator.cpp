#include "game/level/LevelMapValidator.h"

#include <cmath>
#include <cstdio>

namespace qx {
namespace {

std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// A number property within ±limit; absent is fine (the reader's default).
bool WithinOrAbsent(const std::map<std::string, nlohmann::json>& props, const std::string& key, double limit) {
    auto it = props.find(key);
    if (it == props.end()) return true;
    if (!it->second.is_number()) return false;
    double v = it->second.get<double>();
    return std::isfinite(v) && std::abs(v) <= limit;
}

}  // namespace

std::vector<std::string> LevelMapValidator::Check(const LevelMap& map) {
    std::vector<std::string> problems;
    auto problem = [&](const std::string& text) { problems.push_back(map.name + ": " + text); };

    const auto starts = map.ObjectsOfType("Start");
    const auto finishes = map.ObjectsOfType("Finish");
    if (starts.empty()) problem("there is no Start");
    else if (starts.size() > 1) problem(starts[1]->Describe() + " is a second Start; a level has exactly one");
    if (finishes.empty()) problem("there is no Finish");
    else if (finishes.size() > 1) problem(finishes[1]->Describe() + " is a second Finish; a level has exactly one");
    if (starts.size() == 1 && finishes.size() == 1 && !(finishes[0]->center().x > starts[0]->position.x))
        problem("the Finish (" + finishes[0]->Describe() + ") is not ahead of the Start");

    auto target = map.properties.find("targetCoinValue");
    if (target == map.properties.end()) {
        problem("the map property \"targetCoinValue\" is missing");
    } else {
        const nlohmann::json& v = target->second;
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

    bool checkpoint[3] = {false, false, false};
    size_t fuelCans = 0, coinSlots = 0, headlights = 0;
    for (const LevelMap::Object& o : map.objects) {
        if (o.type == "Checkpoint") {
            auto index = o.properties.find("index");
            int i = o.Int("index", 0);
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
            coinSlots += o.points.size();
        } else if (o.type == "CoinSpawner") {
            if (!WithinOrAbsent(o.properties, "slope", MaxDensity) ||
                !WithinOrAbsent(o.properties, "intercept", MaxDensity))
                problem(o.Describe() + ": \"slope\" and \"intercept\" must be numbers from -" + Number(MaxDensity) +
                        " to " + Number(MaxDensity));
        } else if (o.type == "Prop") {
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
    if (coinSlots > MaxCoinSlots)
        problem(std::to_string(coinSlots) + " coin slots; a level may have at most " + std::to_string(MaxCoinSlots));
    return problems;
}

}  // namespace qx
