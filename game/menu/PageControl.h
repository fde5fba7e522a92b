/*
 * Holds the dots together with the page number and the highlight, which both outlive a rebuild of
 * the row and are applied to the new dots.
 */
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "game/menu/PageIndicator.h"

namespace qx {


// The row of page dots under the world list.
class PageControl : public qe::Behaviour {
    QE_COMPONENT(PageControl)

    // Copied for each dot.
    qe::Ref<qe::GameObject> indicatorTemplate;
    std::vector<qe::Ref<PageIndicator>> indicators;
    float spacing = 34;

    PageControl() = default;
    PageControl(const PageControl&) = default;

    // Counts the dots themselves, so it is 0 after SetNumberOfPages ran without a template.
    int numberOfPages() const { return static_cast<int>(indicators.size()); }
    void SetNumberOfPages(int value);
    int currentPage() const { return currentPage_; }
    void SetCurrentPage(int value);
    bool highlighted() const { return highlighted_; }
    void SetHighlighted(bool value);
    void SetBadgeActive(int index, bool active);
    PageIndicator* currentIndicator() const { return current_.get(); }

private:
    void SetCurrentIndicator(PageIndicator* indicator);
    // May lie outside the row; SetCurrentPage then leaves the dots as they are.
    int currentPage_ = 0;
    bool highlighted_ = false;
    qe::Ref<PageIndicator> current_;
};

}  // namespace qx
