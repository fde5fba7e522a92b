#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/FieldVisitor.h"

namespace qe {

class GameObject;

// A content record (settings, worlds, levels, vehicle descriptions, driver
// styles): a JSON document whose members are the record's fields.
class Asset {
public:
    virtual ~Asset() = default;
    virtual const char* TypeName() const = 0;
    virtual void Fields(FieldVisitor&) {}
    // Called once after the fields were read.
    virtual void OnLoaded() {}
    // The content path it was loaded from ("Vehicles/rusty").
    std::string contentPath;
    // The file name without folder ("rusty").
    std::string name() const;
};

// The game's content: the folder "content" of the build (or of the source
// tree), indexed by paths without extensions: "GameSettings", "Vehicles/rusty".
class ContentStore {
public:
    // Where content is read from: $QX_CONTENT_DIR, else the build's content
    // folder next to the program, else the source tree.
    static const std::filesystem::path& root();
    static void SetRoot(const std::filesystem::path& root);

    static bool Exists(const std::string& path);
    // The file for a path ("Sounds/coin" -> ".../Sounds/coin.wav"); none if absent.
    static std::optional<std::filesystem::path> File(const std::string& path);
    // Paths directly or indirectly under a folder ("Vehicles/"), sorted.
    static std::vector<std::string> List(const std::string& prefix);
    static std::optional<std::string> ReadText(const std::string& path);

    // Loads (once) a record of type T. A missing or malformed document logs an
    // error and gives none.
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        return std::dynamic_pointer_cast<T>(LoadAsset(path, []() -> std::shared_ptr<Asset> { return std::make_shared<T>(); }));
    }
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadAll(const std::string& prefix) {
        std::vector<std::shared_ptr<T>> out;
        for (auto& p : List(prefix))
            if (auto a = std::dynamic_pointer_cast<T>(LoadAsset(p, []() -> std::shared_ptr<Asset> { return std::make_shared<T>(); }))) out.push_back(a);
        return out;
    }
    using AssetFactory = std::shared_ptr<Asset> (*)();
    static std::shared_ptr<Asset> LoadAsset(const std::string& path, AssetFactory factory);

    // A template object (prefab) kept inert in the engine's template store;
    // Instantiate it to use it. None when missing or malformed.
    static GameObject* LoadPrefab(const std::string& path);
    static std::vector<GameObject*> LoadAllPrefabs(const std::string& prefix);

    // Forgets cached records and the index (tests that write content).
    static void ClearCache();

private:
    static void BuildIndex();
};

// A field holding a content record, authored as its content path.
template <class T>
    requires std::is_base_of_v<Asset, T>
void VisitField(FieldVisitor& v, const char* n, std::shared_ptr<T>& asset) {
    std::string path = asset ? asset->contentPath : std::string();
    v.AssetField(n, path);
    if (v.IsReading()) asset = path.empty() ? nullptr : ContentStore::Load<T>(path);
}

// A field naming a template (prefab) by its content path. get() loads it once
// and returns the inert template object, or null when the path is empty or
// the template is missing.
struct PrefabRef {
    std::string path;
    GameObject* get() const { return path.empty() ? nullptr : ContentStore::LoadPrefab(path); }
    explicit operator bool() const { return !path.empty(); }
};

inline void VisitField(FieldVisitor& v, const char* n, PrefabRef& prefab) { v.AssetField(n, prefab.path); }

}  // namespace qe

#define QE_ASSET(Type)                                                        \
public:                                                                       \
    static constexpr const char* StaticTypeName() { return #Type; }          \
    const char* TypeName() const override { return #Type; }
