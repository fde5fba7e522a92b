#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"
#include "game/vehicles/Headgear.h"

namespace qx {

// One choice of the dressing room: the look's picture and name, a frame
// while it is the chosen one and its price while it is not owned yet.
class HeadgearButton : public qe::Behaviour {
    QE_COMPONENT(HeadgearButton)

    using SelectEvent = qe::UiEvent<HeadgearButton*>;

    qe::Ref<qe::Button> button;
    qe::Ref<qe::Text> buttonName;
    qe::Ref<qe::Image> image;
    qe::Ref<qe::GameObject> frame;
    // The tick in the corner of the chosen look.
    qe::Ref<qe::GameObject> check;
    // The gem price tag shown while the look is not owned.
    qe::Ref<qe::GameObject> priceTag;
    qe::Ref<qe::Text> priceText;
    std::shared_ptr<Headgear> headgear;
    SelectEvent onSelected;

    void SetUp(std::shared_ptr<Headgear> asset);
    void Selected(bool isSelected);
    // Shows the price in gems on the tag, or hides it for an owned look.
    void SetPrice(int32_t price, bool owned);
    bool isSelected() const { return selected_; }
    void OnClick();

private:
    bool selected_ = false;
};

}  // namespace qx
