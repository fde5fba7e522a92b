/*
 * Finds content files under one root directory and loads them by relative path without extension.
 * BuildIndex walks the tree once, and lookups, listing and text reading work from that index.
 * LoadAsset and LoadPrefab parse the text as JSON and cache their results by path; bad or absent
 * content is logged and gives null. Index and caches belong to the current root, so changing the
 * root clears them.
 */
#include "engine/platform/ContentStore.h"

#include <unistd.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/JsonFieldReader.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectDocument.h"
#include "engine/platform/FileUtil.h"

namespace qe {
namespace fs = std::filesystem;
namespace {
struct Store {
    fs::path root;
    bool indexed = false;
    std::map<std::string, fs::path> index;  // path without extension -> file
    std::map<std::string, std::shared_ptr<Asset>> assets;
    std::map<std::string, Ref<GameObject>> prefabs;
};
Store& S() {
    static Store s;
    return s;
}

fs::path ExecutableDir() {
    char buf[4096];
    // readlink does not terminate the text; the byte held back leaves room for the zero written
    // below.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return {};
    buf[n] = 0;
    return fs::path(buf).parent_path();
}

// Cuts at the first dot after the last slash, so double extensions go and dots in directory names
// stay: "ui/a.b/icon.sheet.json" becomes "ui/a.b/icon".
std::string StripExtension(const std::string& relative) {
    auto slash = relative.rfind('/');
    auto dot = relative.find('.', slash == std::string::npos ? 0 : slash + 1);
    return dot == std::string::npos ? relative : relative.substr(0, dot);
}
}  // namespace

std::string Asset::name() const {
    auto slash = contentPath.rfind('/');
    return slash == std::string::npos ? contentPath : contentPath.substr(slash + 1);
}

const fs::path& ContentStore::root() {
    Store& s = S();
    if (s.root.empty()) {
        std::error_code ec;
        // The first match wins: environment variable, "content" beside the executable, build
        // directory, source directory. The choice is kept until SetRoot, and an empty root there
        // makes this search run again.
        if (const char* env = std::getenv("QX_CONTENT_DIR"); env && *env) s.root = env;
        else if (fs::is_directory(ExecutableDir() / "content", ec)) s.root = ExecutableDir() / "content";
        else if (fs::is_directory(QX_CONTENT_BUILD_DIR, ec)) s.root = QX_CONTENT_BUILD_DIR;
        else s.root = QX_CONTENT_SOURCE_DIR;
    }
    return s.root;
}

void ContentStore::SetRoot(const fs::path& r) {
    ClearCache();
    S().root = r;
}

// Assets are shared, so holders keep their old object while the next load creates a new one.
void ContentStore::ClearCache() {
    Store& s = S();
    s.indexed = false;
    s.index.clear();
    s.assets.clear();
    s.prefabs.clear();
}

void ContentStore::BuildIndex() {
    Store& s = S();
    if (s.indexed) return;
    // Set before the walk, so a failed walk is not repeated until ClearCache.
    s.indexed = true;
    std::error_code ec;
    fs::recursive_directory_iterator it(root(), fs::directory_options::follow_directory_symlink, ec), end;
    // An error on opening or stepping ends the walk without throwing, and what was indexed so far
    // stays usable.
    for (; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        // The walk's paths start with the root: no need to ask the file system.
        std::string rel = it->path().lexically_relative(root()).generic_string();
        std::string key = StripExtension(rel);
        // JSON documents win over other files of the same name.
        auto existing = s.index.find(key);
        // "a/hero.png" and "a/hero.json" share the key "a/hero"; the JSON file wins whichever the
        // walk meets first.
        if (existing == s.index.end() || it->path().extension() == ".json") s.index[key] = it->path();
    }
}

bool ContentStore::Exists(const std::string& path) {
    BuildIndex();
    return S().index.count(path) != 0;
}

std::optional<fs::path> ContentStore::File(const std::string& path) {
    BuildIndex();
    auto it = S().index.find(path);
    if (it == S().index.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> ContentStore::List(const std::string& prefix) {
    BuildIndex();
    std::vector<std::string> out;
    // The map keeps keys sorted, so the result is too. The prefix is plain text, not a directory:
    // "ui/a" also matches "ui/abc", and an empty prefix lists everything.
    for (auto& [k, v] : S().index)
        if (k.rfind(prefix, 0) == 0) out.push_back(k);
    return out;
}

std::optional<std::string> ContentStore::ReadText(const std::string& path) {
    auto f = File(path);
    if (!f) return std::nullopt;
    return ReadFileText(*f);
}

std::shared_ptr<Asset> ContentStore::LoadAsset(const std::string& path, AssetFactory factory) {
    Store& s = S();
    if (auto it = s.assets.find(path); it != s.assets.end()) return it->second;
    auto text = ReadText(path);
    if (!text) {
        Log::Error("Content \"" + path + "\" not found");
        return nullptr;
    }
    // The last argument turns exceptions off; bad text gives a discarded value, tested next.
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("Content \"" + path + "\" is not a JSON object");
        return nullptr;
    }
    // The factory must return an object, as the result is used at once.
    std::shared_ptr<Asset> asset = factory();
    asset->contentPath = path;
    s.assets[path] = asset;  // before reading, so records that refer back find it
    JsonFieldReader reader(doc, path);
    asset->Fields(reader);
    // Runs only when the asset's own fields are read. A record that refers back during that read
    // gets this same asset only partly filled.
    asset->OnLoaded();
    return asset;
}

GameObject* ContentStore::LoadPrefab(const std::string& path) {
    Store& s = S();
    // An entry counts only while its Ref still holds an object; otherwise the template is built
    // again and the entry replaced.
    if (auto it = s.prefabs.find(path); it != s.prefabs.end() && it->second) return it->second.get();
    auto text = ReadText(path);
    if (!text) {
        Log::Error("Template \"" + path + "\" not found");
        return nullptr;
    }
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("object")) {
        Log::Error("Template \"" + path + "\" is not a JSON document with an \"object\"");
        return nullptr;
    }
    Engine& e = Engine::Get();
    // The object is built in the engine's prefab scene, and later calls return this same object,
    // not a new copy.
    GameObject* go = ObjectDocument::Build(doc["object"], path, e.prefabScene());
    // A failed build is not cached, so the next call tries again.
    if (go) s.prefabs[path] = Ref<GameObject>(go);
    return go;
}

std::vector<GameObject*> ContentStore::LoadAllPrefabs(const std::string& prefix) {
    std::vector<GameObject*> out;
    // Templates that fail to load are left out, so the result can be shorter than the list of
    // paths.
    for (auto& p : List(prefix))
        if (auto* go = LoadPrefab(p)) out.push_back(go);
    return out;
}

}  // namespace qe
