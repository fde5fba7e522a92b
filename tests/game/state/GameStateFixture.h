#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "game/core/GameManager.h"
#include "game/core/VehicleIdentity.h"
#include "game/online/ServerManager.h"
#include "support/EngineFixture.h"

namespace qxtest {

// A vehicle component for tests: identity and prices only.
class TestVehicle : public qe::Component, public qx::VehicleIdentity {
    QE_COMPONENT(TestVehicle)
    std::string identifier;
    int32_t price = 0;
    int32_t priceGems = 0;
    int32_t earlyAccessPrice = 0;
    std::string achievement;

    const std::string& vehicleIdentifier() const override { return identifier; }
    int32_t vehiclePrice() const override { return price; }
    int32_t vehiclePriceGems() const override { return priceGems; }
    int32_t vehicleEarlyAccessPrice() const override { return earlyAccessPrice; }
    bool vehicleComingSoon() const override { return false; }
    const std::string& vehicleGameServicesUnlockAchievement() const override { return achievement; }
    void Fields(qe::FieldVisitor& v) override {
        QE_FIELD(v, identifier);
        QE_FIELD(v, price);
        QE_FIELD(v, priceGems);
        QE_FIELD(v, earlyAccessPrice);
    }
};

// A server client whose purchase answers the test gives by hand.
class TestServer : public qx::ServerManager {
    QE_COMPONENT(TestServer)
    std::function<void(bool)> pendingPurchase;
    int rides = 0;
    std::string lastCause;
    int registrations = 0;
    int32_t rideCoins = 0;

protected:
    void RequestRegisterDevice(const std::string&, const std::string&) override { ++registrations; }
    void RequestBuyVehicle(const std::string&, int32_t, int32_t, std::function<void(bool)> cb) override {
        pendingPurchase = std::move(cb);
    }
    void RequestSendRide(const qe::Guid&, const qe::Guid&, const std::string&, const std::string&, const std::string&,
                         const std::vector<int32_t>&, const std::string& cause, const qx::PlayerState::Score&,
                         int32_t coins, int32_t, int32_t, std::function<void(bool)>) override {
        ++rides;
        lastCause = cause;
        rideCoins = coins;
    }
};

// A fresh engine over a small content folder: levels intro01, forest01,
// forest02, forest03 (scenes "test_intro01" and so on) and the vehicles "car" (free), "coincar" (1000 coins)
// and "gemcar" (50 gems).
class GameStateFixture : public EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    void WriteContent(const std::string& path, const nlohmann::json& document);
    // A live server client with `coinsPerGem`.
    TestServer* StartServer(int32_t coinsPerGem = 100);
    qx::GameManagerImpl& manager() { return *qx::GameManager::instance(); }
    const qx::VehicleIdentity& Vehicle(const std::string& id);
    qe::Component* VehicleComponent(const std::string& id);

    std::filesystem::path contentDir;
    int64_t now = 1'700'000'000;

private:
    std::filesystem::path savedRoot_;
};

}  // namespace qxtest
