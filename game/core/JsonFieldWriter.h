/*
 * Turns visits to a record's fields into JSON: scalars go under their name, vectors become arrays
 * of numbers, and nested objects, arrays and elements move a stack of current positions. Each
 * Begin call needs its matching End, which pops the entry that the Begin pushed.
 */
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/FieldVisitor.h"

namespace qx {

// Writes a record's fields into a JSON object (the reverse of
// qe::JsonFieldReader), for the game's own object-graph files. Handles to
// scene objects have no meaning in a file and are written as null.
class JsonFieldWriter final : public qe::FieldVisitor {
public:
    JsonFieldWriter();
    // Refers to the writer's own tree, so the reference must not outlive the writer.
    const nlohmann::json& result() const { return root_; }

    void Field(const char* name, bool& value) override { Put(name, value); }
    void Field(const char* name, int32_t& value) override { Put(name, value); }
    void Field(const char* name, int64_t& value) override { Put(name, value); }
    void Field(const char* name, float& value) override { Put(name, value); }
    void Field(const char* name, double& value) override { Put(name, value); }
    void Field(const char* name, std::string& value) override { Put(name, value); }
    // A brace list of numbers makes a JSON array, so (3, 4) is written as [3.0, 4.0].
    void Field(const char* name, glm::vec2& value) override { Put(name, nlohmann::json{value.x, value.y}); }
    void Field(const char* name, glm::vec3& value) override { Put(name, nlohmann::json{value.x, value.y, value.z}); }
    void Field(const char* name, glm::vec4& value) override {
        Put(name, nlohmann::json{value.x, value.y, value.z, value.w});
    }
    void RefField(const char* name, qe::RefBase&, Resolver) override { Put(name, nullptr); }
    void AssetField(const char* name, std::string& path) override {
        // An empty path is written as null, not as an empty string.
        Put(name, path.empty() ? nlohmann::json() : nlohmann::json(path));
    }
    bool BeginObject(const char* name) override;
    void EndObject() override { stack_.pop_back(); }
    size_t BeginArray(const char* name, size_t currentSize) override;
    void BeginElement(size_t index) override;
    void EndElement() override { stack_.pop_back(); }
    void EndArray() override { stack_.pop_back(); }
    bool IsReading() const override { return false; }

private:
    nlohmann::json& Slot(const char* name);
    template <class V>
    void Put(const char* name, V&& value) {
        Slot(name) = std::forward<V>(value);
    }
    nlohmann::json root_;
    // Pointers into root_; the bottom entry is root_ itself and stays there while Begin and End
    // calls are balanced.
    std::vector<nlohmann::json*> stack_;
};

}  // namespace qx
