#include "game/menu/QuickMenu.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsKeys.h"
#include "game/core/SceneLoader.h"
#include "game/core/VehicleDescriptor.h"

namespace qx {

QE_REGISTER_COMPONENT(QuickMenu);

void QuickMenu::Start() {
    Refresh();
    if (SceneLoader* loader = SceneLoader::Find()) loader->Hide();
}

void QuickMenu::Refresh() {
    levels.clear();
    vehicles.clear();
    auto scores = GameManager::bestScores();
    for (auto& level : GameManager::settings()->levels)
        if (level && scores.count(level->identifier)) levels.push_back(level);
    for (const std::string& id : GameManager::unlockedVehicles()) {
        auto descriptor = VehicleDescriptor::Load(id);
        qe::Component* car = descriptor ? GameManagerImpl::FindVehicle(descriptor->vehicleTemplate.get()) : nullptr;
        if (car) vehicles.push_back({id, car});
        else qe::Log::Warning("QuickMenu: the owned vehicle \"" + id + "\" has no vehicle template");
    }
    // Start from the next level and the last driven vehicle.
    selectedLevel = 0;
    auto next = GameManager::nextLevel();
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i] == next) selectedLevel = static_cast<int>(i);
    selectedVehicle = 0;
    std::string last = qe::PlayerPrefs::GetString(PlayerPrefsKeys::LastVehicle);
    for (size_t i = 0; i < vehicles.size(); ++i)
        if (vehicles[i].identifier == last) selectedVehicle = static_cast<int>(i);
}

bool QuickMenu::Play() {
    if (levels.empty() || vehicles.empty()) return false;
    SceneLoader* loader = SceneLoader::Find();
    if (!loader || loader->locked) return false;
    GameManager::SelectLevel(levels[static_cast<size_t>(selectedLevel) % levels.size()]);
    GameManager::SelectVehicle(vehicles[static_cast<size_t>(selectedVehicle) % vehicles.size()].component);
    loader->LoadScene(GameManager::StartGame());
    return true;
}

}  // namespace qx
