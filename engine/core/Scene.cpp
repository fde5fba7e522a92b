/*
 * Finds a scene's root objects by scanning all its objects for those without a parent.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

namespace qe {

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->transform()->parent()) roots.push_back(o.get());
    return roots;
}

}  // namespace qe
