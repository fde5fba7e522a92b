#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace qx {

// One page dot: filled while its page is shown, larger while the world list
// has the focus, with a badge for news on that page.
class PageIndicator : public qe::Behaviour {
    QE_COMPONENT(PageIndicator)

    qe::Ref<qe::Image> dot;
    qe::Ref<qe::GameObject> badge;

    PageIndicator() = default;
    PageIndicator(const PageIndicator&) = default;

    bool highlighted() const { return highlighted_; }
    void SetHighlighted(bool value);
    bool selected() const { return selected_; }
    void SetSelected(bool value);

private:
    void Apply();
    bool highlighted_ = false, selected_ = false;
};

}  // namespace qx
