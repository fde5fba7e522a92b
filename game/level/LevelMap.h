#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace qx {

// A level as drawn in the Tiled map editor (JSON map format, ".tmj"), in
// world units: Tiled's pixels divided by the map's "pixelsPerUnit" property
// (default 32), with y pointing up instead of down.
class LevelMap {
public:
    struct Object {
        int id = 0;
        std::string name;
        std::string type;     // the object's class in Tiled
        std::string layer;    // name of its object layer
        glm::vec2 position{0.0f};  // top-left corner in Tiled terms, converted
        glm::vec2 size{0.0f};
        float rotation = 0;   // degrees, counter-clockwise (Tiled's are clockwise)
        // Outline points in world units (absolute); empty unless the object is
        // a polyline or polygon.
        std::vector<glm::vec2> points;
        bool closed = false;  // a polygon rather than a polyline
        std::map<std::string, nlohmann::json> properties;

        // The centre of a rectangle object, or its position for points.
        glm::vec2 center() const { return {position.x + size.x * 0.5f, position.y - size.y * 0.5f}; }
        float Float(const std::string& key, float fallback) const;
        int Int(const std::string& key, int fallback) const;
        bool Bool(const std::string& key, bool fallback) const;
        std::string String(const std::string& key, const std::string& fallback) const;
    };

    std::string name;
    float pixelsPerUnit = 32.0f;
    std::map<std::string, nlohmann::json> properties;
    std::vector<Object> objects;

    // None, with the reason in `error` ("<map>: ..."), when the text is not a
    // Tiled JSON map.
    static std::optional<LevelMap> Parse(const std::string& text, const std::string& mapName, std::string* error);

    std::vector<const Object*> ObjectsOfType(const std::string& type) const;
    float Float(const std::string& key, float fallback) const;
    std::string String(const std::string& key, const std::string& fallback) const;
};

}  // namespace qx
