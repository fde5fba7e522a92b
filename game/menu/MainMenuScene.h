#pragma once

namespace qe {
class Scene;
}  // namespace qe

namespace qx {

// Builds the main menu scene "Main": the scenery and its camera, the menu
// canvas with its panels and dialogs, all wired to the scene's MenuScript.
class MainMenuScene {
public:
    static void Build(qe::Scene& scene);
};

}  // namespace qx
