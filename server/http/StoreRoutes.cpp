/*
 * Handles purchases of levels, vehicles and upgrades through one route, with the "type" field
 * choosing the path. Levels are charged from the configured prices and recorded in the ledger,
 * while vehicles and upgrades change the profile's vehicle JSON by compare and store. A purchase
 * that cannot be made gives success false with status 200; only malformed input is thrown as an
 * error. Either way the answer carries the current state and levels.
 */
#include "server/http/StoreRoutes.h"

#include <httplib.h>

#include "server/http/HttpError.h"
#include "server/http/Identity.h"
#include "server/http/JsonBody.h"
#include "server/rules/InputRules.h"
#include "server/rules/ResponseSections.h"

namespace qxs {

void StoreRoutes::Register(Router& r) {
    r.Post("/buy", [this](const httplib::Request& q) { return Buy(q); });
}

nlohmann::json StoreRoutes::Buy(const httplib::Request& q) {
    ProfileRecord p = Identity::Require(q, ctx_.repository);
    JsonBody body = JsonBody::Parse(q, ctx_.config.jsonBodyLimit);
    std::string type = body.RequiredString("type");
    bool success = false;

    if (type == "level") {
        std::string level = body.RequiredString("level");
        InputRules::RequireIdentifier(level, "the level");
        body.Object("price");
        // The server's price is charged, whatever the report says.
        auto price = ctx_.config.levelPrices.find(level);
        // A level without a configured price, or one already in the ledger, succeeds without a
        // charge, so a repeated request does not pay twice.
        if (price == ctx_.config.levelPrices.end() || ctx_.repository.HasLedgerEntry(p.id, "level", level)) {
            success = true;
        } else {
            // "gems" wins over "jams", and 0 is used if both are missing: {"jams": 5} costs 5,
            // {"gems": 3, "jams": 5} costs 3.
            int64_t gems = price->second.value("gems", price->second.value("jams", int64_t{0}));
            int64_t coins = price->second.value("coins", int64_t{0});
            success = ctx_.repository.AdjustBalance(p.id, -gems, -coins, "level", level, 0);
        }
    } else if (type == "vehicle" || type == "upgrade") {
        std::string vehicle = body.RequiredString("vehicle");
        InputRules::RequireIdentifier(vehicle, "the vehicle");
        int64_t gems = body.Int("gems"), coins = body.Int("coins");
        if (gems < 0 || coins < 0) throw HttpError(400, "a price cannot be negative");
        int64_t upgrade = 0, level = 0;
        if (type == "upgrade") {
            upgrade = body.RequiredInt("upgrade");
            level = body.RequiredInt("level");
            // The upgrade is an index into the vehicle's four levels, so it must stay within 0 to
            // 3.
            if (upgrade < 0 || upgrade > 3 || level < 1 || level > InputRules::MaxUpgradeLevel)
                throw HttpError(400, "no such upgrade level");
        }
        // Read, change, and store only if nobody changed the vehicles in
        // between (then read again): a purchase is never lost or paid twice.
        for (int attempt = 0; attempt < 8; ++attempt) {
            auto current = ctx_.repository.ProfileById(p.id);
            auto vehicles = nlohmann::json::parse(current->vehicles, nullptr, false);
            if (!vehicles.is_object()) vehicles = nlohmann::json::object();
            nlohmann::json updated = vehicles;
            if (type == "vehicle") {
                if (vehicles.contains(vehicle)) {
                    success = true;
                    break;
                }
                updated[vehicle] = {1, 1, 1, 1};
            } else {
                if (!vehicles.contains(vehicle)) break;
                int64_t now = vehicles[vehicle][static_cast<size_t>(upgrade)].get<int64_t>();
                // The level is already reached, so a repeated request succeeds without a charge.
                if (level <= now) {
                    success = true;
                    break;
                }
                // Upgrades go one step at a time: from level 3 only 4 can be bought, and asking
                // for 5 ends with success false.
                if (level != now + 1) break;
                updated[vehicle][static_cast<size_t>(upgrade)] = level;
            }
            // Takes the stored text exactly as read, since that is what shows whether somebody
            // changed it. The last value packs slot and level: slot 2 to level 5 gives 205, a
            // whole vehicle gives 0.
            if (ctx_.repository.ChangeVehicles(p.id, current->vehicles, updated.dump(), gems, coins, type, vehicle,
                                               upgrade * 100 + level)) {
                success = true;
                break;
            }
            // Tells two refusals apart: changed text means another writer came first and the loop
            // tries again.
            auto after = ctx_.repository.ProfileById(p.id);
            if (after->vehicles == current->vehicles) break;  // not affordable
        }
    } else {
        throw HttpError(400, "unknown purchase type");
    }
    p = *ctx_.repository.ProfileById(p.id);
    return {{"success", success},
            {"state", ResponseSections::State(ctx_.repository, p)},
            {"levels", ResponseSections::Levels(ctx_.repository, ctx_.config, p)}};
}

}  // namespace qxs
