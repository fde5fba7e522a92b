#pragma once
#include <functional>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/UiEvent.h"
#include "game/localization/LocalizedBehaviour.h"
#include "game/vehicles/CarScript.h"
#include "game/menu/PurchaseAlert.h"
#include "game/menu/ConverterScript.h"
#include "engine/ui/Text.h"
#include "engine/ui/Image.h"
#include "engine/ui/Button.h"

namespace qx {


// One upgrade slot in the garage: part name, the equipped and the bought
// level as two bars, the next level's price, and upgrade / downgrade
// buttons. Buying goes through the purchase dialog and, when coins run
// short, the gems-to-coins converter.
class UpgradeScript : public LocalizedBehaviour {
    QE_COMPONENT(UpgradeScript)

    using UpgradeEvent = qe::UiEvent<>;

    int32_t index = 0;
    qe::Ref<qe::Button> upgradeButton, downgradeButton;
    qe::Ref<qe::GameObject> upgradeBadge;
    qe::Ref<qe::Text> titleText, priceText, levelText;
    qe::Ref<qe::Image> equippedProgressBar, availableProgressBar;
    UpgradeEvent onUpgrade;
    qe::Ref<ConverterScript> converterScript;
    qe::Ref<PurchaseAlert> purchaseAlert;

    UpgradeScript() = default;
    UpgradeScript(const UpgradeScript& o) : LocalizedBehaviour(o) {}

    void Awake() override;
    void Init();
    void Refresh();
    void Upgrade();
    void Downgrade();
    void ShowUpgrageAlert(int32_t part, int32_t price, std::function<void(int32_t, int32_t)> callback);
    void OnLanguageChanged() override;

    int32_t price() const { return price_; }
    int32_t part() const { return part_; }
    CarScript* vehicle() const { return vehicle_.get(); }

private:
    qe::Ref<CarScript> vehicle_;
    int32_t price_ = 0, part_ = 0, maxLevel_ = 11;
    glm::vec2 progressBarSize_{0, 0};
    float stepLength_ = 0;
};

}  // namespace qx
