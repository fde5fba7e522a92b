#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorParameter.h"
#include "engine/anim/AnimatorState.h"
#include "engine/anim/AnimatorTransition.h"
#include "engine/platform/ContentStore.h"

namespace qe {

// A state machine of property animations: parameters, states and the
// transitions between them. Authored in content (a JSON document with the
// members below, loaded with AnimatorController::Load) or
// built in code; shared read-only by every animator that uses it.
class AnimatorController final : public Asset {
    QE_ASSET(AnimatorController)

    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;  // the first state when empty

    void Fields(FieldVisitor& v) override;
    // Drops (with an error naming them) transitions that name unknown
    // states or test unknown parameters.
    void OnLoaded() override;

    int StateIndex(const std::string& name) const;
    int defaultStateIndex() const;
    const AnimatorParameter* FindParameter(const std::string& name) const;

    // The controller at a content path ("UI/Anim/Popup"); none, with an error
    // logged, when it is missing or malformed.
    static std::shared_ptr<AnimatorController> Load(const std::string& path);
    // A controller read from JSON text (for controllers made in code and
    // tests); none, with an error logged, when the text is not a JSON object.
    static std::shared_ptr<AnimatorController> FromJson(const std::string& text, const std::string& name = "inline");
};

}  // namespace qe
