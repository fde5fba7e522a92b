/*
 * Writes fixed values from its fields over the HUD in LateUpdate, after the frame's Update calls,
 * so values set there do not win. Targets are found by object name and then kept in refs.
 */
#include "game/hud/OverrideGameUI.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace qx {

QE_REGISTER_COMPONENT(OverrideGameUI);

namespace {
// Depth first, testing an object before its children, so the outermost match on a branch wins.
// `go` must not be null.
qe::GameObject* FindBelow(qe::GameObject* go, const std::string& name) {
    if (go->name == name) return go;
    for (qe::Transform* child : go->transform()->children())
        if (auto* found = FindBelow(child->gameObject(), name)) return found;
    return nullptr;
}

void SetText(qe::GameObject* go, const std::string& text) {
    if (!go) return;
    if (auto* t = go->GetComponent<qe::Text>()) t->text = text;
}
}  // namespace

qe::GameObject* OverrideGameUI::FindObject(const std::string& name) {
    for (int i = 0; i < qe::SceneManager::sceneCount(); ++i) {
        qe::Scene* scene = qe::SceneManager::GetSceneAt(i);
        if (!scene) continue;
        for (qe::GameObject* root : scene->GetRootGameObjects())
            if (auto* found = FindBelow(root, name)) return found;
    }
    return nullptr;
}

void OverrideGameUI::LateUpdate() {
    auto lookUp = [](qe::Ref<qe::GameObject>& ref, const char* name) {
        // A found object is kept, so later frames skip the search; a name not found yet is looked
        // for again next frame.
        if (!ref.assigned()) ref = FindObject(name);
        return ref.get();
    };
    SetText(lookUp(coinCount_, "coin_count"), coinCount);
    SetText(lookUp(distance_, "distance"), distanceDriven);
    SetText(lookUp(time_, "time"), time);
    if (auto* image = lookUp(vehicleImage_, "img_vehicle")) {
        // A UI object is placed by its anchored position, any other by its local position with its
        // z kept.
        if (auto* rt = image->GetComponent<qe::RectTransform>()) rt->anchoredPosition = {distanceImagePos, -9};
        else image->transform()->SetLocalPosition({distanceImagePos, -9, image->transform()->localPosition().z});
    }
}

void OverrideGameUI::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, coinCount);
    QE_FIELD(v, distanceDriven);
    QE_FIELD(v, time);
    QE_FIELD(v, distanceImagePos);
}

}  // namespace qx
