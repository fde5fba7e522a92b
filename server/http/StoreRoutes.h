#pragma once
#include "server/ServerContext.h"
#include "server/http/Router.h"

namespace qxs {

// Purchases with coins and gems, booked in the ledger.
class StoreRoutes {
public:
    explicit StoreRoutes(ServerContext& context) : ctx_(context) {}
    void Register(Router& router);

private:
    nlohmann::json Buy(const httplib::Request& request);
    ServerContext& ctx_;
};

}  // namespace qxs
