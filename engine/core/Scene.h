#pragma once
#include <memory>
#include <string>
#include <vector>

namespace qe {

class GameObject;

// A set of root objects that is loaded and unloaded together.
class Scene {
public:
    enum class Kind { Normal, Persistent, Prefabs };

    const std::string& name() const { return name_; }
    Kind kind() const { return kind_; }
    bool isLoaded() const { return loaded_; }
    // Live scenes run callbacks; the prefab store holds inert templates.
    bool isLive() const { return kind_ != Kind::Prefabs; }
    int handle() const { return handle_; }
    std::vector<GameObject*> GetRootGameObjects() const;
    size_t objectCount() const { return objects_.size(); }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

private:
    friend class Engine;
    friend class GameObject;
    std::string name_;
    Kind kind_ = Kind::Normal;
    bool loaded_ = false;
    int handle_ = 0;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

}  // namespace qe
