#include "game/level/LevelMap.h"

namespace qx {
namespace {

// Tiled writes properties as [{name, type, value}] (older files: a plain object).
std::map<std::string, nlohmann::json> ReadProperties(const nlohmann::json& owner) {
    std::map<std::string, nlohmann::json> out;
    auto it = owner.find("properties");
    if (it == owner.end()) return out;
    if (it->is_array()) {
        for (auto& p : *it)
            if (p.is_object() && p.contains("name") && p["name"].is_string() && p.contains("value"))
                out[p["name"].get<std::string>()] = p["value"];
    } else if (it->is_object()) {
        for (auto& [k, v] : it->items()) out[k] = v;
    }
    return out;
}

float Number(const nlohmann::json& o, const char* key, float fallback = 0) {
    auto it = o.find(key);
    return it != o.end() && it->is_number() ? it->get<float>() : fallback;
}

template <class T, class Check>
T Prop(const std::map<std::string, nlohmann::json>& props, const std::string& key, T fallback, Check ok) {
    auto it = props.find(key);
    if (it == props.end() || !ok(it->second)) return fallback;
    return it->second.get<T>();
}

void ReadLayer(const nlohmann::json& layer, float ppu, std::vector<LevelMap::Object>& out) {
    std::string type = layer.value("type", std::string());
    std::string layerName = layer.value("name", std::string());
    if (type == "group") {
        if (auto l = layer.find("layers"); l != layer.end() && l->is_array())
            for (auto& child : *l) ReadLayer(child, ppu, out);
        return;
    }
    if (type != "objectgroup") return;
    auto objs = layer.find("objects");
    if (objs == layer.end() || !objs->is_array()) return;
    for (auto& o : *objs) {
        if (!o.is_object()) continue;
        LevelMap::Object obj;
        obj.id = o.value("id", 0);
        obj.name = o.value("name", std::string());
        obj.type = o.value("type", std::string());
        if (obj.type.empty()) obj.type = o.value("class", std::string());
        obj.layer = layerName;
        float x = Number(o, "x"), y = Number(o, "y");
        obj.position = {x / ppu, -y / ppu};
        obj.size = {Number(o, "width") / ppu, Number(o, "height") / ppu};
        obj.rotation = -Number(o, "rotation");
        for (const char* key : {"polyline", "polygon"}) {
            auto pts = o.find(key);
            if (pts == o.end() || !pts->is_array()) continue;
            obj.closed = std::string(key) == "polygon";
            for (auto& p : *pts)
                if (p.is_object()) obj.points.push_back({(x + Number(p, "x")) / ppu, -(y + Number(p, "y")) / ppu});
        }
        obj.properties = ReadProperties(o);
        out.push_back(std::move(obj));
    }
}

}  // namespace

float LevelMap::Object::Float(const std::string& key, float fallback) const {
    return Prop<float>(properties, key, fallback, [](auto& j) { return j.is_number(); });
}
int LevelMap::Object::Int(const std::string& key, int fallback) const {
    return Prop<int>(properties, key, fallback, [](auto& j) { return j.is_number_integer(); });
}
bool LevelMap::Object::Bool(const std::string& key, bool fallback) const {
    return Prop<bool>(properties, key, fallback, [](auto& j) { return j.is_boolean(); });
}
std::string LevelMap::Object::String(const std::string& key, const std::string& fallback) const {
    return Prop<std::string>(properties, key, fallback, [](auto& j) { return j.is_string(); });
}

float LevelMap::Float(const std::string& key, float fallback) const {
    return Prop<float>(properties, key, fallback, [](auto& j) { return j.is_number(); });
}
std::string LevelMap::String(const std::string& key, const std::string& fallback) const {
    return Prop<std::string>(properties, key, fallback, [](auto& j) { return j.is_string(); });
}

std::optional<LevelMap> LevelMap::Parse(const std::string& text, const std::string& mapName, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<LevelMap> {
        if (error) *error = mapName + ": " + why;
        return std::nullopt;
    };
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return fail("not valid JSON");
    if (!doc.is_object() || doc.value("type", std::string("map")) != "map") return fail("not a Tiled map");
    if (doc.value("orientation", std::string("orthogonal")) != "orthogonal") return fail("only orthogonal maps are supported");
    auto layers = doc.find("layers");
    if (layers == doc.end() || !layers->is_array()) return fail("the map has no layers");
    LevelMap map;
    map.name = mapName;
    map.properties = ReadProperties(doc);
    map.pixelsPerUnit = map.Float("pixelsPerUnit", 32.0f);
    if (!(map.pixelsPerUnit > 0)) return fail("\"pixelsPerUnit\" must be a positive number");
    for (auto& l : *layers)
        if (l.is_object()) ReadLayer(l, map.pixelsPerUnit, map.objects);
    return map;
}

std::vector<const LevelMap::Object*> LevelMap::ObjectsOfType(const std::string& type) const {
    std::vector<const Object*> out;
    for (auto& o : objects)
        if (o.type == type) out.push_back(&o);
    return out;
}

}  // namespace qx
