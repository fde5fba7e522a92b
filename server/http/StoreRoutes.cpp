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
    auto vehicles = nlohmann::json::parse(p.vehicles, nullptr, false);
    if (!vehicles.is_object()) vehicles = nlohmann::json::object();

    if (type == "level") {
        std::string level = body.RequiredString("level");
        InputRules::RequireIdentifier(level, "the level");
        body.Object("price");
        // The server's price is charged, whatever the report says.
        auto price = ctx_.config.levelPrices.find(level);
        if (price == ctx_.config.levelPrices.end() || ctx_.repository.HasLedgerEntry(p.id, "level", level)) {
            success = true;
        } else {
            int64_t gems = price->second.value("gems", price->second.value("jams", int64_t{0}));
            int64_t coins = price->second.value("coins", int64_t{0});
            success = ctx_.repository.AdjustBalance(p.id, -gems, -coins, "level", level, 0);
        }
    } else if (type == "vehicle" || type == "upgrade") {
        std::string vehicle = body.RequiredString("vehicle");
        InputRules::RequireIdentifier(vehicle, "the vehicle");
        int64_t gems = body.Int("gems"), coins = body.Int("coins");
        if (gems < 0 || coins < 0) throw HttpError(400, "a price cannot be negative");
        if (type == "vehicle") {
            if (vehicles.contains(vehicle)) {
                success = true;
            } else if (ctx_.repository.AdjustBalance(p.id, -gems, -coins, "vehicle", vehicle, 0)) {
                vehicles[vehicle] = {1, 1, 1, 1};
                success = true;
            }
        } else {
            int64_t upgrade = body.RequiredInt("upgrade");
            int64_t level = body.RequiredInt("level");
            if (upgrade < 0 || upgrade > 3 || level < 1 || level > InputRules::MaxUpgradeLevel)
                throw HttpError(400, "no such upgrade level");
            if (vehicles.contains(vehicle)) {
                int64_t current = vehicles[vehicle][static_cast<size_t>(upgrade)].get<int64_t>();
                if (level <= current) success = true;
                else if (level == current + 1 &&
                         ctx_.repository.AdjustBalance(p.id, -gems, -coins, "upgrade", vehicle, upgrade * 100 + level)) {
                    vehicles[vehicle][static_cast<size_t>(upgrade)] = level;
                    success = true;
                }
            }
        }
        if (success) {
            p = *ctx_.repository.ProfileById(p.id);
            p.vehicles = vehicles.dump();
            ctx_.repository.SaveProfile(p);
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
