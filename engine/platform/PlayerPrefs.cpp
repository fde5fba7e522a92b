#include "engine/platform/PlayerPrefs.h"

#include <map>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtil.h"

namespace qe {
namespace {
using Value = std::variant<int, float, std::string>;
struct Store {
    bool loaded = false;
    std::map<std::string, Value> values;
};
Store& S() {
    static Store s;
    return s;
}
std::filesystem::path FilePath() { return Application::persistentDataPath() / "prefs.json"; }

Store& Loaded() {
    Store& s = S();
    if (s.loaded) return s;
    s.loaded = true;
    s.values.clear();
    auto text = ReadFileText(FilePath(), 8u << 20);
    if (!text) return s;
    try {
        auto doc = nlohmann::json::parse(*text);
        for (auto& [k, v] : doc.at("values").items()) {
            const std::string type = v.at("type").get<std::string>();
            if (type == "int") s.values[k] = v.at("value").get<int>();
            else if (type == "float") s.values[k] = v.at("value").get<float>();
            else if (type == "string") s.values[k] = v.at("value").get<std::string>();
        }
    } catch (const std::exception& e) {
        Log::Error("Preferences file " + FilePath().string() + " is unreadable, starting with defaults: " + e.what());
        s.values.clear();
    }
    return s;
}
}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int d) {
    auto& v = Loaded().values;
    auto it = v.find(key);
    if (it == v.end()) return d;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return d;
}

void PlayerPrefs::SetInt(const std::string& key, int value) { Loaded().values[key] = value; }

float PlayerPrefs::GetFloat(const std::string& key, float d) {
    auto& v = Loaded().values;
    auto it = v.find(key);
    if (it == v.end()) return d;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    return d;
}

void PlayerPrefs::SetFloat(const std::string& key, float value) { Loaded().values[key] = value; }

std::string PlayerPrefs::GetString(const std::string& key, const std::string& d) {
    auto& v = Loaded().values;
    auto it = v.find(key);
    if (it == v.end()) return d;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return d;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Loaded().values[key] = value; }

bool PlayerPrefs::HasKey(const std::string& key) { return Loaded().values.count(key) != 0; }

void PlayerPrefs::DeleteKey(const std::string& key) { Loaded().values.erase(key); }

void PlayerPrefs::DeleteAll() { Loaded().values.clear(); }

void PlayerPrefs::Save() {
    nlohmann::json values = nlohmann::json::object();
    for (auto& [k, v] : Loaded().values) {
        if (auto* i = std::get_if<int>(&v)) values[k] = {{"type", "int"}, {"value", *i}};
        else if (auto* f = std::get_if<float>(&v)) values[k] = {{"type", "float"}, {"value", *f}};
        else values[k] = {{"type", "string"}, {"value", std::get<std::string>(v)}};
    }
    nlohmann::json doc = {{"values", values}};
    WriteFileAtomic(FilePath(), doc.dump(1));
}

void PlayerPrefs::Reload() {
    S().loaded = false;
    S().values.clear();
}

}  // namespace qe
