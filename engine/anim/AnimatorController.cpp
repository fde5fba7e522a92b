/*
 * Reads an animator controller from content or JSON text, repairs or drops references that lead
 * nowhere, and finds its states and parameters by name. FromJson fills the members through Fields
 * and then calls OnLoaded, which needs all the lists in place to check one against another. The
 * lookups search in authored order, so the first of two entries with the same name is the one
 * found.
 */
#include "engine/anim/AnimatorController.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonFieldReader.h"
#include "engine/core/Log.h"

namespace qe {

void AnimatorController::Fields(FieldVisitor& v) {
    QE_FIELD(v, parameters);
    QE_FIELD(v, states);
    QE_FIELD(v, transitions);
    QE_FIELD(v, defaultState);
}

void AnimatorController::OnLoaded() {
    const std::string where = contentPath.empty() ? std::string("animator controller") : contentPath;
    if (!defaultState.empty() && StateIndex(defaultState) < 0) {
        Log::Error(where + ": default state \"" + defaultState + "\" does not exist");
        // Once cleared, the name counts as not given, and defaultStateIndex falls back to the
        // first state.
        defaultState.clear();
    }
    // Dropping an entry shifts the indices of those after it, so this must run before anyone
    // stores transition indices.
    std::erase_if(transitions, [&](AnimatorTransition& t) {
        // The wildcard is accepted just as a source and "Exit" just as a target, unless a state
        // really bears that name.
        bool fromOk = t.from == AnimatorTransition::AnyState || StateIndex(t.from) >= 0;
        bool toOk = t.to == AnimatorTransition::Exit || StateIndex(t.to) >= 0;
        if (!fromOk || !toOk) {
            Log::Error(where + ": transition \"" + t.from + "\" -> \"" + t.to + "\" names an unknown state; dropped");
            return true;
        }
        for (const AnimatorCondition& c : t.conditions)
            if (!FindParameter(c.parameter)) {
                // Without the condition the transition would fire too easily: drop it whole.
                Log::Error(where + ": transition \"" + t.from + "\" -> \"" + t.to + "\" tests unknown parameter \"" +
                           c.parameter + "\"; dropped");
                return true;
            }
        return false;
    });
}

int AnimatorController::StateIndex(const std::string& name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::defaultStateIndex() const {
    if (states.empty()) return -1;
    int i = defaultState.empty() ? 0 : StateIndex(defaultState);
    // A name that matches no state still gives the first one, which covers controllers built in
    // code that never went through OnLoaded; -1 means there are no states at all.
    return i < 0 ? 0 : i;
}

const AnimatorParameter* AnimatorController::FindParameter(const std::string& name) const {
    for (auto& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

std::shared_ptr<AnimatorController> AnimatorController::Load(const std::string& path) {
    return std::dynamic_pointer_cast<AnimatorController>(ContentStore::LoadAsset(
        path, []() -> std::shared_ptr<Asset> { return std::make_shared<AnimatorController>(); }));
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const std::string& text, const std::string& name) {
    // With exceptions turned off, broken text parses to a discarded value, which is not an object
    // either, so one check catches both cases.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) {
        Log::Error(name + ": animator controller is not a JSON object");
        return nullptr;
    }
    auto c = std::make_shared<AnimatorController>();
    c->contentPath = name;
    JsonFieldReader reader(doc, name);
    c->Fields(reader);
    c->OnLoaded();
    return c;
}

}  // namespace qe
