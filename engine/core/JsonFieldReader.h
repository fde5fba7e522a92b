#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/FieldVisitor.h"

namespace qe {

// Fills fields from a JSON object. Missing members keep their values; a member
// of the wrong type is reported as a warning naming the document and field.
// Handle fields are collected and resolved by the caller once every object of
// the document exists.
class JsonFieldReader final : public FieldVisitor {
public:
    struct PendingRef {
        RefBase* ref;
        std::string path;
        Resolver resolve;
    };

    JsonFieldReader(const nlohmann::json& object, std::string documentName);

    void Field(const char* name, bool& value) override;
    void Field(const char* name, int32_t& value) override;
    void Field(const char* name, int64_t& value) override;
    void Field(const char* name, float& value) override;
    void Field(const char* name, double& value) override;
    void Field(const char* name, std::string& value) override;
    void Field(const char* name, glm::vec2& value) override;
    void Field(const char* name, glm::vec3& value) override;
    void Field(const char* name, glm::vec4& value) override;
    void RefField(const char* name, RefBase& ref, Resolver resolve) override;
    void AssetField(const char* name, std::string& path) override;
    bool BeginObject(const char* name) override;
    void EndObject() override;
    size_t BeginArray(const char* name, size_t currentSize) override;
    void BeginElement(size_t index) override;
    void EndElement() override;
    void EndArray() override;
    bool IsReading() const override { return true; }

    std::vector<PendingRef>& pendingRefs() { return refs_; }
    int errors() const { return errors_; }

private:
    const nlohmann::json* Find(const char* name);
    void Mismatch(const char* name, const char* expected);
    template <int N, class V>
    void ReadVector(const char* name, V& value);

    std::string document_;
    std::vector<const nlohmann::json*> stack_;
    std::vector<std::string> path_;
    std::vector<PendingRef> refs_;
    int errors_ = 0;
};

}  // namespace qe
