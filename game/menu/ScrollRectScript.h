#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "game/menu/IKeyListener.h"
#include "game/ui/PriceTag.h"
#include "game/menu/SelectableScript.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/RectTransform.h"

namespace qx {


// The vehicle list: cards side by side that snap to the one nearest the
// centre; that card decides the select button and the price shown.
class ScrollRectScript : public qe::Behaviour, public IKeyListener {
    QE_COMPONENT(ScrollRectScript)

    float gap = 40;
    float scrollDuration = 0.25f;
    bool inverseOrder = false;
    qe::Ref<qe::GameObject> selectButton;
    qe::Ref<PriceTag> priceTag;
    // The viewport's size in canvas units (taken from the viewport when 0).
    glm::vec2 viewportSize{0, 0};

    ScrollRectScript() = default;
    ScrollRectScript(const ScrollRectScript& o) : qe::Behaviour(o) {}

    float scrollPosition() const;
    void SetScrollPosition(float x);
    int nearest(float x) const;
    const std::vector<float>& positions() const { return positions_; }
    void ScrollTo(const std::string& identifier);
    void ScrollTo(int index, bool animate);
    SelectableScript* GetSelected() const;
    void Select();
    void OnScroll();
    bool OnKeyDown(const std::string& key) override;
    bool scrolling() const { return scrolling_; }

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Arrange();
    qe::Ref<qe::ScrollRect> scroll_;
    std::vector<qe::Ref<qe::RectTransform>> items_;
    std::vector<float> positions_;
    bool scrolling_ = false, wasDragging_ = false;
    float startTime_ = 0, startPosition_ = 0, targetPosition_ = 0;
    int lastSelected_ = -1;
    int subscription_ = 0;
};

}  // namespace qx
