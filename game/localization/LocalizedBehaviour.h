#pragma once
#include "engine/core/Behaviour.h"

namespace qx {

class LanguageManager;

// Base of components that show text: while enabled it follows the language
// (OnLanguageChanged runs at once when enabled and after each change).
class LocalizedBehaviour : public qe::Behaviour {
public:
    LanguageManager* language = nullptr;

    void Awake() override;
    void OnDestroy() override {}
    void OnEnable() override;
    void OnDisable() override;
    virtual void OnLanguageChanged() {}

protected:
    LocalizedBehaviour() = default;
    LocalizedBehaviour(const LocalizedBehaviour& o) : Behaviour(o), language(o.language) {}

private:
    int handlerId_ = 0;
};

}  // namespace qx
