#pragma once
#include "game/tutorial/Tutorial.h"
#include "game/tutorial/TutorialStep.h"

namespace qx {

// The first level's guide: back to the start after a failed ride (`restart`,
// or `end` on the end screen), on to the next level once it is completed.
class FirstLevelTutorial final : public Tutorial {
    QE_COMPONENT(FirstLevelTutorial)

    qe::Ref<TutorialStep> restart;
    qe::Ref<TutorialStep> next;
    qe::Ref<TutorialStep> end;

    TutorialStep* Next() override;
    void Fields(qe::FieldVisitor& v) override;
};

}  // namespace qx
