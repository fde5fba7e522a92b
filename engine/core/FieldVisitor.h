#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"

namespace qe {

class GameObject;

// Walks the authored fields of a component or content record. One visitor
// reads content documents, another may write them; a class lists its fields
// once in `Fields(FieldVisitor&)` and every visitor sees the same list.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void Field(const char* name, bool& value) = 0;
    virtual void Field(const char* name, int32_t& value) = 0;
    virtual void Field(const char* name, int64_t& value) = 0;
    virtual void Field(const char* name, float& value) = 0;
    virtual void Field(const char* name, double& value) = 0;
    virtual void Field(const char* name, std::string& value) = 0;
    virtual void Field(const char* name, glm::vec2& value) = 0;
    virtual void Field(const char* name, glm::vec3& value) = 0;
    virtual void Field(const char* name, glm::vec4& value) = 0;

    // A handle to another scene object or one of its components. `resolve`
    // picks the wanted component from a found object.
    using Resolver = std::function<Object*(GameObject*)>;
    virtual void RefField(const char* name, RefBase& ref, Resolver resolve) = 0;

    // A content record referenced by its content path ("Vehicles/rusty").
    // The visitor stores the path; `load` turns a path into the record.
    virtual void AssetField(const char* name, std::string& path) = 0;

    // Nested records and lists. BeginObject returns false when the document has
    // no such member (the visitor then skips the nested fields).
    virtual bool BeginObject(const char* name) = 0;
    virtual void EndObject() = 0;
    // Returns the number of elements the list should have (the document's
    // length for a reader, `currentSize` for a writer).
    virtual size_t BeginArray(const char* name, size_t currentSize) = 0;
    virtual void BeginElement(size_t index) = 0;
    virtual void EndElement() = 0;
    virtual void EndArray() = 0;

    // True for visitors that fill fields from a document.
    virtual bool IsReading() const = 0;
};

template <class T>
concept HasFields = requires(T& t, FieldVisitor& v) { t.Fields(v); };

// Uniform entry point used by the QE_FIELD macro and by list helpers.
inline void VisitField(FieldVisitor& v, const char* n, bool& x) { v.Field(n, x); }
inline void VisitField(FieldVisitor& v, const char* n, int32_t& x) { v.Field(n, x); }
inline void VisitField(FieldVisitor& v, const char* n, int64_t& x) { v.Field(n, x); }
inline void VisitField(FieldVisitor& v, const char* n, float& x) { v.Field(n, x); }
inline void VisitField(FieldVisitor& v, const char* n, double& x) { v.Field(n, x); }
inline void VisitField(FieldVisitor& v, const char* n, std::string& x) { v.Field(n, x); }
inline void VisitField(FieldVisitor& v, const char* n, glm::vec2& x) { v.Field(n, x); }
inline void VisitField(FieldVisitor& v, const char* n, glm::vec3& x) { v.Field(n, x); }
inline void VisitField(FieldVisitor& v, const char* n, glm::vec4& x) { v.Field(n, x); }

template <class E>
    requires std::is_enum_v<E>
void VisitField(FieldVisitor& v, const char* n, E& e) {
    int32_t x = static_cast<int32_t>(e);
    v.Field(n, x);
    e = static_cast<E>(x);
}

template <class T>
    requires HasFields<T>
void VisitField(FieldVisitor& v, const char* n, T& record) {
    if (v.BeginObject(n)) {
        record.Fields(v);
        v.EndObject();
    }
}

template <class T>
void VisitField(FieldVisitor& v, const char* n, std::vector<T>& list) {
    size_t size = v.BeginArray(n, list.size());
    if (size != list.size()) list.resize(size);
    for (size_t i = 0; i < size; ++i) {
        v.BeginElement(i);
        if constexpr (HasFields<T>) {
            list[i].Fields(v);
        } else if constexpr (std::is_same_v<T, bool>) {
            bool b = list[i];
            VisitField(v, "", b);
            list[i] = b;
        } else {
            VisitField(v, "", list[i]);
        }
        v.EndElement();
    }
    v.EndArray();
}

}  // namespace qe

// Lists a member as an authored field under its own name.
#define QE_FIELD(visitor, member) ::qe::VisitField(visitor, #member, member)
