#pragma once
#include "engine/core/GameObject.h"
#include "game/menu/SelectableScript.h"
#include "game/vehicles/CarScript.h"
#include "engine/ui/Text.h"
#include "engine/ui/Image.h"

namespace qx {

class MenuScript;

// A vehicle's card in the vehicle list: its name, picture, and whether it is
// owned, on sale or coming soon.
class VehicleButtonScript : public SelectableScript {
    QE_COMPONENT(VehicleButtonScript)

    qe::Ref<CarScript> vehicle;
    qe::Ref<qe::Text> titleText, subtitleText;
    qe::Ref<qe::Image> previewImage;
    // Shown while the vehicle is not owned.
    qe::Ref<qe::GameObject> lockIcon, ownedMark;

    VehicleButtonScript() = default;
    VehicleButtonScript(const VehicleButtonScript&) = default;

    bool comingSoon() const;
    std::string identifier() const override;
    std::optional<std::string> ButtonCaptionText() override { return std::nullopt; }
    void Select() override;
    bool CanSelect() const;
    void CheckLock();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    qe::Ref<MenuScript> menuScript_;
    int subscription_ = 0;
    bool started_ = false;
};

}  // namespace qx
