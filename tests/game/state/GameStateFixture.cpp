/*
 * Gives each test a fresh engine over a small set of JSON content written to disk. SetUp writes
 * the documents, then points the shared content store at them and replaces the clock and launch
 * options; TearDown undoes those global changes. The helpers hand back live objects: a server
 * client the test drives by hand, and vehicle components reached through their descriptors.
 */
#include "game/state/GameStateFixture.h"

#include <fstream>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/WallClock.h"
#include "engine/platform/ContentStore.h"
#include "engine/platform/LaunchOptions.h"
#include "game/core/PlayerPrefsHelper.h"
#include "game/core/VehicleDescriptor.h"

namespace qxtest {

QE_REGISTER_COMPONENT(TestVehicle);
QE_REGISTER_COMPONENT(TestServer);

void GameStateFixture::SetUp() {
    EngineFixture::SetUp();
    savedRoot_ = qe::ContentStore::root();
    contentDir = dataDir().parent_path() / "content";
    // The document name carries the test_ prefix but the identifier does not: forest01 is stored
    // as Levels/test_forest01.
    auto level = [&](const std::string& id, const std::string& world) {
        WriteContent("Levels/test_" + id, {{"identifier", id}, {"world", "Worlds/" + world}, {"label", id}});
    };
    WriteContent("Worlds/intro", {{"identifier", "intro"}});
    WriteContent("Worlds/forest", {{"identifier", "forest"}, {"gameServicesUnlockAchievement", "ach_forest"}});
    for (auto id : {"intro01"}) level(id, "intro");
    for (auto id : {"forest01", "forest02", "forest03"}) level(id, "forest");
    auto vehicle = [&](const std::string& id, int price, int gems) {
        WriteContent("Prefabs/Vehicles/" + id,
                     {{"object",
                       {{"name", id},
                        {"components",
                         {{{"type", "TestVehicle"}, {"identifier", id}, {"price", price}, {"priceGems", gems},
                           {"earlyAccessPrice", 20}}}}}}});
        WriteContent("Vehicles/" + id, {{"vehicleTemplate", "Prefabs/Vehicles/" + id}});
    };
    vehicle("car", 0, 0);
    vehicle("coincar", 1000, 0);
    vehicle("gemcar", 0, 50);
    // The divider sets the upgrade prices the tests expect: a vehicle costing 1000 has a base of
    // 1000 / 100 = 10.
    WriteContent("GameSettings", {{"freeVehicle", "Prefabs/Vehicles/car"},
                                  {"levels", {"Levels/test_intro01", "Levels/test_forest01", "Levels/test_forest02", "Levels/test_forest03"}},
                                  {"upgradePriceBaseDivider", 100}});
    qe::ContentStore::SetRoot(contentDir);
    qe::ContentStore::ClearCache();
    // The clock reads now on every call, so a test moves time by changing the field. The lambda
    // captures the fixture, so TearDown has to remove it before the fixture is destroyed.
    qe::WallClock::Set([this] { return qe::WallClock::TimePoint(std::chrono::seconds(now)); });
    qe::LaunchOptions::current() = qe::LaunchOptions();
}

void GameStateFixture::TearDown() {
    qx::PlayerPrefsHelper::ResetDefaults();
    qe::WallClock::Set(nullptr);
    qe::LaunchOptions::current() = qe::LaunchOptions();
    EngineFixture::TearDown();
    qe::ContentStore::SetRoot(savedRoot_);
    qe::ContentStore::ClearCache();
}

void GameStateFixture::WriteContent(const std::string& path, const nlohmann::json& document) {
    auto file = contentDir / (path + ".json");
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete when this
    // returns.
    std::ofstream(file) << document.dump(2);
}

TestServer* GameStateFixture::StartServer(int32_t coinsPerGem) {
    auto* server = qe::GameObject::Create("Server")->AddComponent<TestServer>();
    server->remoteConfiguration.coinsPerGem = coinsPerGem;
    return server;
}

qe::Component* GameStateFixture::VehicleComponent(const std::string& id) {
    auto descriptor = qx::VehicleDescriptor::Load(id);
    return descriptor ? qx::GameManagerImpl::FindVehicle(descriptor->vehicleTemplate.get()) : nullptr;
}

// Casts sideways from the component to its identity interface, which needs dynamic_cast. The id
// must name existing content, because VehicleComponent returns null when the descriptor does not
// load.
const qx::VehicleIdentity& GameStateFixture::Vehicle(const std::string& id) {
    return *dynamic_cast<const qx::VehicleIdentity*>(VehicleComponent(id));
}

}  // namespace qxtest
