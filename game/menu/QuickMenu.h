#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "game/core/Level.h"

namespace qx {

// A plain start screen: the unlocked levels in play order and the owned
// vehicles; choosing one of each starts a run through the scene loader.
class QuickMenu : public qe::Behaviour {
    QE_COMPONENT(QuickMenu)

    struct VehicleChoice {
        std::string identifier;
        qe::Component* component = nullptr;
    };

    std::vector<std::shared_ptr<Level>> levels;
    std::vector<VehicleChoice> vehicles;
    int selectedLevel = 0;
    int selectedVehicle = 0;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    // Re-reads the lists from the game state and redraws the screen.
    void Refresh();
    void SelectLevel(int index);
    void SelectVehicle(int index);
    // Starts the selected level with the selected vehicle; false when either
    // list is empty or a load is already running.
    bool Play();

private:
    void BuildView();
    void Highlight();
    qe::Ref<qe::GameObject> levelList_, vehicleList_, balance_;
    int stateHandler_ = 0;
};

}  // namespace qx
