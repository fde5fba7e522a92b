#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace qe {

class GameObject;
class Scene;
class Transform;

// Builds objects from a JSON description:
//   { "name": "Car", "tag": "Player", "layer": 8 | "kart", "active": true,
//     "position": [x, y, z], "rotation": [x, y, z] (degrees), "scale": [x, y, z],
//     "prefab": "Vehicles/rusty" (start from a copy of a content template),
//     "components": [ { "type": "RustyScript", "field": value, ... } ],
//     "children": [ ... ] }
// Handle fields name objects by path from the document's root ("Body/Head");
// "." is the component's own object and "./Child" is relative to it.
class ObjectDocument {
public:
    // Builds the tree under `parent` (or as a root of `scene`). Errors name the
    // document; an unknown component type is skipped with an error.
    static GameObject* Build(const nlohmann::json& node, const std::string& documentName, Scene* scene,
                             Transform* parent = nullptr);
};

}  // namespace qe
