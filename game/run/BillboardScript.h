#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace qx {

class LevelManager;

// A distance sign showing the metres left to the finish, rounded up to
// `precision`.
class BillboardScript : public qe::Behaviour {
    QE_COMPONENT(BillboardScript)

    qe::Ref<LevelManager> levelManager;
    float precision = 100;
    // The text shown ("300m").
    std::string distanceText;

    void Start() override;
    // Keeps the written distance over the board on screen.
    void LateUpdate() override;
    // The sign's text for `metersLeft`.
    static std::string Text(float metersLeft, float precision);
    void Fields(qe::FieldVisitor& v) override;

private:
    qe::Ref<qe::GameObject> label_;
    qe::Ref<qe::RectTransform> labelRect_, canvasRect_;
};

}  // namespace qx
