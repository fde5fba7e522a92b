/*
 * Builds one dot per page from a template and keeps at most one of them selected. SetNumberOfPages
 * replaces the whole row and then reapplies the remembered page. Changes of the selected dot go
 * through SetCurrentIndicator, which clears the old dot before it marks the new one.
 */
#include "game/menu/PageControl.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "game/menu/PageIndicator.h"

namespace qx {

QE_REGISTER_COMPONENT(PageControl);

void PageControl::SetNumberOfPages(int value) {
    for (auto& dot : indicators)
        if (dot) qe::DestroyImmediate(dot->gameObject());
    indicators.clear();
    // Forgotten together with its row, so that SetCurrentIndicator finds no old dot to unmark.
    current_ = nullptr;
    if (!indicatorTemplate) return;
    for (int i = 0; i < value; ++i) {
        qe::GameObject* go = qe::Instantiate(indicatorTemplate.get(), transform());
        go->name = "Page " + std::to_string(i);
        go->SetActive(true);
        go->transform()->SetLocalScale({1, 1, 1});
        // Centres the row on zero: with the default spacing of 34, three dots sit at -34, 0 and
        // 34, and four at -51, -17, 17 and 51.
        if (auto* r = go->GetComponent<qe::RectTransform>())
            r->anchoredPosition = {(static_cast<float>(i) - (static_cast<float>(value) - 1) / 2) * spacing, 0};
        auto* dot = go->GetComponent<PageIndicator>();
        if (!dot) dot = go->AddComponent<PageIndicator>();
        dot->SetSelected(false);
        dot->SetHighlighted(false);
        indicators.emplace_back(dot);
    }
    SetCurrentPage(currentPage_);
}

void PageControl::SetCurrentPage(int value) {
    // Kept even when no dot has this index, so a page set before the dots exist is marked once
    // SetNumberOfPages builds them.
    currentPage_ = value;
    if (value >= 0 && value < numberOfPages()) SetCurrentIndicator(indicators[static_cast<size_t>(value)].get());
}

void PageControl::SetCurrentIndicator(PageIndicator* indicator) {
    if (current_ && current_.get() != indicator) {
        current_->SetSelected(false);
        current_->SetHighlighted(false);
    }
    current_ = indicator;
    if (indicator) {
        indicator->SetSelected(true);
        indicator->SetHighlighted(highlighted_);
    }
}

void PageControl::SetHighlighted(bool value) {
    highlighted_ = value;
    if (current_) current_->SetHighlighted(value);
}

void PageControl::SetBadgeActive(int index, bool active) {
    if (index < 0 || index >= numberOfPages()) return;
    auto& dot = indicators[static_cast<size_t>(index)];
    if (dot && dot->badge) dot->badge->SetActive(active);
}

}  // namespace qx
