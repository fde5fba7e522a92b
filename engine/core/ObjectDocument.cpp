/*
 * Builds a tree of game objects from JSON in two passes. BuildNode creates each object, or copies
 * a template, applies its settings and components and then recurses into its children. Handle
 * fields are gathered on the way with the object that owns them. Once the whole tree stands, Build
 * turns their paths into targets, so a handle may name an object that appears later in the
 * document.
 */
#include "engine/core/ObjectDocument.h"

#include <map>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonFieldReader.h"
#include "engine/core/Log.h"
#include "engine/platform/ContentStore.h"

namespace qe {
namespace {

// The owner is kept because paths starting with "." are relative to it.
struct Pending {
    JsonFieldReader::PendingRef ref;
    GameObject* owner;
};

GameObject* BuildNode(const nlohmann::json& node, const std::string& doc, Scene* scene, Transform* parent,
                      std::vector<Pending>& pending) {
    if (!node.is_object()) {
        Log::Error(doc + ": an object description must be a JSON object");
        return nullptr;
    }
    GameObject* go = nullptr;
    if (auto p = node.find("prefab"); p != node.end() && p->is_string()) {
        GameObject* prefab = ContentStore::LoadPrefab(p->get<std::string>());
        if (!prefab) {
            Log::Error(doc + ": template \"" + p->get<std::string>() + "\" not found");
            return nullptr;
        }
        go = Instantiate(prefab, parent);
        // The copy takes the template's name here; a "name" in the node replaces it below.
        if (go) go->name = prefab->name;
    } else {
        go = GameObject::Create(node.value("name", std::string("GameObject")), scene);
        if (parent) go->transform()->SetParent(parent, false);
    }
    if (!go) return nullptr;
    if (auto n = node.find("name"); n != node.end() && n->is_string()) go->name = n->get<std::string>();
    if (auto t = node.find("tag"); t != node.end() && t->is_string()) go->tag = t->get<std::string>();
    if (auto l = node.find("layer"); l != node.end()) {
        if (l->is_number_integer()) go->SetLayer(l->get<int>());
        else if (l->is_string()) {
            int layer = LayerMask::NameToLayer(l->get<std::string>());
            // An unknown layer name is reported and the object keeps the layer it has.
            if (layer < 0) Log::Error(doc + ": unknown layer \"" + l->get<std::string>() + "\"");
            else go->SetLayer(layer);
        }
    }
    {
        JsonFieldReader r(node, doc + " (" + go->name + ")");
        go->transform()->Fields(r);
    }
    if (auto a = node.find("active"); a != node.end() && a->is_boolean()) go->SetActive(a->get<bool>());

    if (auto comps = node.find("components"); comps != node.end() && comps->is_array()) {
        std::map<std::string, int> seen;
        for (auto& c : *comps) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                Log::Error(doc + ": a component of \"" + go->name + "\" has no type");
                continue;
            }
            std::string type = c["type"].get<std::string>();
            // The n-th entry of a type updates the n-th component of that type
            // already present (from a template) in place; beyond those, entries
            // add components (an object may carry two joints of one kind).
            int skip = seen[type]++;
            Component* comp = nullptr;
            // The count drops only on a type match. If a template brings one component of a type
            // and the document lists two, the first entry has skip 0 and updates it; the second
            // has skip 1, finds no match and adds another.
            for (auto& existing : go->components())
                if (type == existing->TypeName() && skip-- == 0) { comp = existing.get(); break; }
            if (!comp) comp = go->AddComponent(type);
            if (!comp) {
                Log::Error(doc + ": unknown component type \"" + type + "\" on \"" + go->name + "\"");
                continue;
            }
            JsonFieldReader r(c, doc + " (" + go->name + "/" + type + ")");
            comp->Fields(r);
            // The queued entries point at handles inside the component, so it must stay alive
            // until Build has resolved them.
            for (auto& ref : r.pendingRefs()) pending.push_back({std::move(ref), go});
        }
    }
    if (auto kids = node.find("children"); kids != node.end() && kids->is_array()) {
        // A child that fails to build is dropped, and its siblings are still built.
        for (auto& k : *kids) BuildNode(k, doc, scene, go->transform(), pending);
    }
    return go;
}

}  // namespace

GameObject* ObjectDocument::Build(const nlohmann::json& node, const std::string& documentName, Scene* scene,
                                  Transform* parent) {
    Engine& e = Engine::Get();
    // A parent's scene comes before the engine's target scene when none is given.
    if (!scene) scene = parent ? parent->gameObject()->scene() : e.targetScene();
    e.BeginBuild();
    std::vector<Pending> pending;
    GameObject* root = BuildNode(node, documentName, scene, parent, pending);
    for (auto& p : pending) {
        const std::string& path = p.ref.path;
        Transform* from = root ? root->transform() : nullptr;
        std::string rest = path;
        // Picks the start object and the remaining path. "." is the owner itself, "./Arm" looks up
        // "Arm" from the owner, "/" or an empty path is the root, and "Body/Head" is looked up
        // from the root.
        if (path == ".") { from = p.owner->transform(); rest.clear(); }
        else if (path.rfind("./", 0) == 0) { from = p.owner->transform(); rest = path.substr(2); }
        else if (path == "/" || path.empty()) rest.clear();
        Transform* t = from ? (rest.empty() ? from : from->Find(rest)) : nullptr;
        Object* target = t ? p.ref.resolve(t->gameObject()) : nullptr;
        if (!target) {
            Log::Error(documentName + ": \"" + path + "\" names no suitable object");
            // Clearing keeps a handle copied from a template from holding on to its earlier
            // target.
            p.ref.ref->reset();
        } else {
            p.ref.ref->Retarget(target);
        }
    }
    e.EndBuild();
    return root;
}

}  // namespace qe
