#pragma once
#include <cstddef>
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
    // What a map may ask for, far above any real level (the longest shipped
    // one has under 300 objects and 1,200 vertices and reaches 1,300 units).
    // A map beyond them is refused, so no one field can make the build work
    // without end.
    static constexpr size_t MaxBytes = 32u << 20;
    static constexpr int MaxJsonDepth = 128;         // nesting of arrays and objects in the text
    static constexpr int MaxGroupDepth = 32;         // group layers inside group layers
    static constexpr size_t MaxObjects = 5000;
    static constexpr size_t MaxPoints = 50000;       // polyline and polygon vertices, all objects together
    static constexpr double MaxCoordinate = 100000;  // world units from the origin, on either axis
    static constexpr double MinPixelsPerUnit = 0.01, MaxPixelsPerUnit = 10000;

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
        // Property readers: the fallback when the property is missing, of
        // another type, or out of the range of the result's type.
        float Float(const std::string& key, float fallback) const;
        int Int(const std::string& key, int fallback) const;
        bool Bool(const std::string& key, bool fallback) const;
        std::string String(const std::string& key, const std::string& fallback) const;
        // "object 12 ("hill")", for messages.
        std::string Describe() const;
    };

    std::string name;
    float pixelsPerUnit = 32.0f;
    std::map<std::string, nlohmann::json> properties;
    std::vector<Object> objects;

    // None, with the reason in `error` ("<map>: ..."), when the text is not a
    // Tiled JSON map, has a field of the wrong type or asks for more than the
    // bounds above.
    static std::optional<LevelMap> Parse(const std::string& text, const std::string& mapName, std::string* error);

    std::vector<const Object*> ObjectsOfType(const std::string& type) const;
    float Float(const std::string& key, float fallback) const;
    int Int(const std::string& key, int fallback) const;
    std::string String(const std::string& key, const std::string& fallback) const;
};

}  // namespace qx
