/*
 * Turns the text of a Tiled JSON map into a LevelMap, or into a reason for refusing it. Parse
 * tests the raw text against the size and nesting bounds, builds the JSON tree, reads the map's
 * own properties for the pixel scale, and then passes the top-level layers to one Reader, which
 * descends into groups and appends objects to the map's list. The reading helpers report a bad
 * field by throwing a MapError that says where it is, and Parse catches it and returns its text
 * through `error`. The property readers work later on the JSON values kept in the map and its
 * objects, and give a fallback instead of failing.
 */
#include "game/level/LevelMap.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace qx {
namespace {

using nlohmann::json;

// A fault in the map, with where it is ("object 12 ("hill") in layer "ground": ...").
struct MapError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Nesting depth of arrays and objects in JSON text, strings skipped; stops
// counting once past `limit`.
int NestingDepth(const std::string& text, int limit) {
    // For [{"a":[1]}] the depth climbs to 1, 2 and 3, so the result is 3. The text need not be
    // valid JSON here: stray closing brackets only take the depth below zero, and the parser
    // rejects such text afterwards.
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Steps over the escaped character, so that \" does not end the string and brackets
            // after it in the string stay uncounted.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            // The result is then limit + 1, which is all the caller needs for its comparison.
            if (deepest > limit) break;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// The bound is that of float, not double, because callers narrow the result: 1e39 is finite as a
// double but gives none here.
std::optional<double> FiniteFloat(const json& j) {
    if (!j.is_number()) return std::nullopt;
    double v = j.get<double>();
    if (!std::isfinite(v) || std::abs(v) > static_cast<double>(FLT_MAX)) return std::nullopt;
    return v;
}

// Tiled writes properties as [{name, type, value}] (older files: a plain object).
std::map<std::string, json> ReadProperties(const json& owner, const std::string& where) {
    std::map<std::string, json> out;
    auto it = owner.find("properties");
    if (it == owner.end()) return out;
    if (it->is_array()) {
        for (auto& p : *it) {
            // A property that is not an object gets the end iterator, and the test below looks at
            // is_object() first, so `name` is dereferenced only after a successful find.
            auto name = p.is_object() ? p.find("name") : p.end();
            if (!p.is_object() || name == p.end() || !name->is_string())
                throw MapError(where + "a property has no name");
            auto value = p.find("value");
            // A property without a value is left out, so its readers give their fallback. When a
            // name occurs twice, the later value wins.
            if (value != p.end()) out[name->get<std::string>()] = *value;
        }
    } else if (it->is_object()) {
        for (auto& [k, v] : it->items()) out[k] = v;
    } else {
        throw MapError(where + "\"properties\" must be a list");
    }
    return out;
}

// A missing or null field reads as the empty string; a value of another type refuses the map.
std::string Text(const json& o, const char* key, const std::string& where) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return {};
    if (!it->is_string()) throw MapError(where + Quoted(key) + " must be a string");
    return it->get<std::string>();
}

// A missing field reads as 0, but null is an error here, unlike in Text, since it is not a number.
double Number(const json& o, const char* key, const std::string& where) {
    auto it = o.find(key);
    if (it == o.end()) return 0;
    auto v = FiniteFloat(*it);
    if (!v) throw MapError(where + Quoted(key) + " must be a finite number");
    return *v;
}

// Reads all the layers of one map. The same instance must serve the whole map, because `points_`
// adds up the vertices of all its objects for the MaxPoints bound.
class Reader {
public:
    Reader(double ppu) : ppu_(ppu) {}

    void Layer(const json& layer, int depth, std::vector<LevelMap::Object>& out) {
        if (!layer.is_object()) throw MapError("a layer is not a JSON object");
        std::string layerName = Text(layer, "name", "a layer: ");
        const std::string where = "layer " + Quoted(layerName) + ": ";
        std::string type = Text(layer, "type", where);
        if (type == "group") {
            // Top-level layers arrive with depth 0, so a group at depth 31 is still read and one
            // at depth 32 is refused. This also bounds the recursion below.
            if (depth >= LevelMap::MaxGroupDepth)
                throw MapError(where + "group layers are nested deeper than " +
                               std::to_string(LevelMap::MaxGroupDepth) + " levels");
            auto l = layer.find("layers");
            if (l == layer.end()) return;
            if (!l->is_array()) throw MapError(where + "\"layers\" must be a list");
            for (auto& child : *l) Layer(child, depth + 1, out);
            return;
        }
        // Layers of other types, such as tile or image layers, are passed over without an error.
        if (type != "objectgroup") return;
        auto objs = layer.find("objects");
        if (objs == layer.end()) return;
        if (!objs->is_array()) throw MapError(where + "\"objects\" must be a list");
        for (auto& o : *objs) {
            // Tested before the object is read, so the list cannot grow past the bound: with 5000
            // objects stored, the next one refuses the map.
            if (out.size() >= LevelMap::MaxObjects)
                throw MapError("more than " + std::to_string(LevelMap::MaxObjects) + " objects");
            // The size before the push is the object's zero-based place across all layers, used in
            // messages as long as its id is unknown.
            out.push_back(Object(o, layerName, out.size()));
        }
    }

private:
    LevelMap::Object Object(const json& o, const std::string& layerName, size_t index) {
        const std::string inLayer = " in layer " + Quoted(layerName) + ": ";
        if (!o.is_object()) throw MapError("object #" + std::to_string(index + 1) + inLayer + "not a JSON object");
        LevelMap::Object obj;
        obj.layer = layerName;
        if (auto id = o.find("id"); id != o.end()) {
            if (!id->is_number_integer() || id->get<int64_t>() < INT_MIN || id->get<int64_t>() > INT_MAX)
                throw MapError("object #" + std::to_string(index + 1) + inLayer + "\"id\" must be a whole number");
            obj.id = id->get<int>();
        }
        // Messages name the object by its place until the id is read, then by id, and by
        // Describe() once the name is known too.
        std::string where = "object " + std::to_string(obj.id) + inLayer;
        obj.name = Text(o, "name", where);
        where = obj.Describe() + inLayer;
        obj.type = Text(o, "type", where);
        // Tiled has stored an object's class under either key, depending on its version; "type"
        // wins unless it is empty.
        if (obj.type.empty()) obj.type = Text(o, "class", where);
        double x = Number(o, "x", where), y = Number(o, "y", where);
        // Only the position changes sign. At 32 pixels per unit, pixel (64, 96) becomes (2, -3),
        // while the size stays positive and reaches down from there, as center() expects.
        obj.position = World(x, -y, where);
        obj.size = World(Number(o, "width", where), Number(o, "height", where), where);
        obj.rotation = static_cast<float>(-Number(o, "rotation", where));
        for (const char* key : {"polyline", "polygon"}) {
            auto pts = o.find(key);
            if (pts == o.end()) continue;
            if (!pts->is_array()) throw MapError(where + Quoted(key) + " must be a list of points");
            obj.closed = std::string(key) == "polygon";
            for (auto& p : *pts) {
                if (!p.is_object()) throw MapError(where + "a point of " + Quoted(key) + " is not a JSON object");
                // Counts across objects, so many small outlines reach the bound just as one huge
                // outline does.
                if (++points_ > LevelMap::MaxPoints)
                    throw MapError(where + "the map has more than " + std::to_string(LevelMap::MaxPoints) +
                                   " polyline and polygon points");
                // Tiled gives points relative to the object, so its origin is added in pixels
                // before y is flipped: an origin y of 96 and a point y of -32 give -(64) / 32 =
                // -2. The object's rotation is not applied to them.
                obj.points.push_back(World(x + Number(p, "x", where), -(y + Number(p, "y", where)), where));
            }
        }
        obj.properties = ReadProperties(o, where);
        return obj;
    }

    // Tiled pixels to world units, within the coordinate bound.
    glm::vec2 World(double px, double py, const std::string& where) const {
        // Parse admits no scale below MinPixelsPerUnit, so this never divides by zero. The bound
        // is tested in double, before the values are narrowed to float.
        double wx = px / ppu_, wy = py / ppu_;
        if (!(std::abs(wx) <= LevelMap::MaxCoordinate) || !(std::abs(wy) <= LevelMap::MaxCoordinate))
            throw MapError(where + "a coordinate lies more than " +
                           std::to_string(static_cast<long>(LevelMap::MaxCoordinate)) + " units from the origin");
        return {static_cast<float>(wx), static_cast<float>(wy)};
    }

    double ppu_;
    size_t points_ = 0;
};

// `ok` must accept only JSON types that convert to T, because get<T>() throws on others and these
// readers run outside Parse's try block.
template <class T, class Check>
T Prop(const std::map<std::string, json>& props, const std::string& key, T fallback, Check ok) {
    auto it = props.find(key);
    if (it == props.end() || !ok(it->second)) return fallback;
    return it->second.get<T>();
}

float FloatProp(const std::map<std::string, json>& props, const std::string& key, float fallback) {
    auto it = props.find(key);
    if (it == props.end()) return fallback;
    auto v = FiniteFloat(it->second);
    return v ? static_cast<float>(*v) : fallback;
}

int IntProp(const std::map<std::string, json>& props, const std::string& key, int fallback) {
    auto it = props.find(key);
    if (it == props.end() || !it->second.is_number_integer()) return fallback;
    // The library holds non-negative integers as unsigned. They are compared as such, since a
    // value above the int64_t range could turn negative in the conversion and pass the test below.
    // Thus 3000000000 gives the fallback, and so does 2.0, which is not an integer in JSON terms.
    if (it->second.is_number_unsigned()) {
        auto v = it->second.get<uint64_t>();
        return v > static_cast<uint64_t>(INT_MAX) ? fallback : static_cast<int>(v);
    }
    auto v = it->second.get<int64_t>();
    return v < INT_MIN || v > INT_MAX ? fallback : static_cast<int>(v);
}

}  // namespace

float LevelMap::Object::Float(const std::string& key, float fallback) const {
    return FloatProp(properties, key, fallback);
}
int LevelMap::Object::Int(const std::string& key, int fallback) const { return IntProp(properties, key, fallback); }
bool LevelMap::Object::Bool(const std::string& key, bool fallback) const {
    // Only a JSON true or false counts; 1 or "true" gives the fallback.
    return Prop<bool>(properties, key, fallback, [](auto& j) { return j.is_boolean(); });
}
std::string LevelMap::Object::String(const std::string& key, const std::string& fallback) const {
    return Prop<std::string>(properties, key, fallback, [](auto& j) { return j.is_string(); });
}
std::string LevelMap::Object::Describe() const {
    return "object " + std::to_string(id) + (name.empty() ? std::string() : " (" + Quoted(name) + ")");
}

float LevelMap::Float(const std::string& key, float fallback) const { return FloatProp(properties, key, fallback); }
int LevelMap::Int(const std::string& key, int fallback) const { return IntProp(properties, key, fallback); }
std::string LevelMap::String(const std::string& key, const std::string& fallback) const {
    return Prop<std::string>(properties, key, fallback, [](auto& j) { return j.is_string(); });
}

std::optional<LevelMap> LevelMap::Parse(const std::string& text, const std::string& mapName, std::string* error) {
    // Adds the map's name to the reason. `error` may be null, and it is left untouched when
    // parsing succeeds.
    auto fail = [&](const std::string& why) -> std::optional<LevelMap> {
        if (error) *error = mapName + ": " + why;
        return std::nullopt;
    };
    if (text.size() > MaxBytes) return fail("the map is larger than " + std::to_string(MaxBytes >> 20) + " MB");
    // Size and depth are judged on the raw text, so a map beyond them is refused before a JSON
    // tree is built from it.
    if (NestingDepth(text, MaxJsonDepth) > MaxJsonDepth)
        return fail("the map is nested deeper than " + std::to_string(MaxJsonDepth) + " levels");
    // The last argument turns off exceptions for bad syntax, which then gives a discarded value;
    // this call lies outside the try block.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return fail("not valid JSON");
    try {
        if (!doc.is_object()) return fail("not a Tiled map");
        auto type = doc.find("type");
        // A missing "type" or "orientation" is accepted; only a present one with another value
        // refuses the map.
        if (type != doc.end() && (!type->is_string() || type->get<std::string>() != "map"))
            return fail("not a Tiled map");
        auto orientation = doc.find("orientation");
        if (orientation != doc.end() && (!orientation->is_string() || orientation->get<std::string>() != "orthogonal"))
            return fail("only orthogonal maps are supported");
        auto layers = doc.find("layers");
        if (layers == doc.end() || !layers->is_array()) return fail("the map has no layers");
        LevelMap map;
        map.name = mapName;
        map.properties = ReadProperties(doc, "");
        double ppu = 32;
        // The scale must be known before any object is read. A present but unusable value refuses
        // the map instead of falling back to 32, which would build the level at the wrong size.
        if (auto p = map.properties.find("pixelsPerUnit"); p != map.properties.end()) {
            auto v = FiniteFloat(p->second);
            if (!v || !(*v >= MinPixelsPerUnit && *v <= MaxPixelsPerUnit)) {
                char range[96];
                std::snprintf(range, sizeof range, "\"pixelsPerUnit\" must be a number from %g to %g",
                              MinPixelsPerUnit, MaxPixelsPerUnit);
                return fail(range);
            }
            ppu = *v;
        }
        map.pixelsPerUnit = static_cast<float>(ppu);
        Reader reader(ppu);
        for (auto& l : *layers) reader.Layer(l, 0, map.objects);
        return map;
    } catch (const MapError& e) {
        return fail(e.what());
    } catch (const json::exception& e) {
        return fail(std::string("unreadable: ") + e.what());
    }
}

// Compares types exactly, including case, and keeps the map's order. The pointers lead into
// `objects`, so they hold only while the map lives and that list is not changed.
std::vector<const LevelMap::Object*> LevelMap::ObjectsOfType(const std::string& type) const {
    std::vector<const Object*> out;
    for (auto& o : objects)
        if (o.type == type) out.push_back(&o);
    return out;
}

}  // namespace qx
