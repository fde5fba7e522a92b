#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerEnterHandler.h"
#include "engine/ui/IPointerExitHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/Graphic.h"

namespace qx {

class StarsScript;

// One star of the rating input: shows the full or the empty sprite and
// hands its pointer events to the row.
class StarScript : public qe::Behaviour,
                   public qe::IPointerEnterHandler,
                   public qe::IPointerDownHandler,
                   public qe::IPointerUpHandler,
                   public qe::IPointerExitHandler {
    QE_COMPONENT(StarScript)

    std::string emptySprite;
    std::string fullSprite;
    qe::Ref<StarsScript> parent;
    qe::Ref<qe::Graphic> image;

    bool highlighted() const { return highlighted_; }
    void SetHighlighted(bool value);

    void OnPointerEnter(const qe::PointerEventData& e) override;
    void OnPointerDown(const qe::PointerEventData& e) override;
    void OnPointerUp(const qe::PointerEventData& e) override;
    void OnPointerExit(const qe::PointerEventData& e) override;
    void Fields(qe::FieldVisitor& v) override;

private:
    StarsScript* row() const;
    bool highlighted_ = false;
};

}  // namespace qx
