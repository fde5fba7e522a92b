#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "engine/platform/ContentStore.h"

namespace qx {

// Loads a content record of type T, or null when it is missing or of another
// type. (Goes through ContentStore::LoadAsset with a factory of the exact
// function type it takes; ContentStore::Load<T> and the engine's
// shared_ptr<T> field helper do not compile at the moment.)
template <class T>
std::shared_ptr<T> LoadContent(const std::string& path) {
    return std::dynamic_pointer_cast<T>(
        qe::ContentStore::LoadAsset(path, []() -> std::shared_ptr<qe::Asset> { return std::make_shared<T>(); }));
}

// A field holding a content record, authored as its content path.
template <class T>
void VisitContentField(qe::FieldVisitor& v, const char* name, std::shared_ptr<T>& record) {
    std::string path = record ? record->contentPath : std::string();
    v.AssetField(name, path);
    if (v.IsReading()) record = path.empty() ? nullptr : LoadContent<T>(path);
}

// A list of content records, authored as a list of content paths.
template <class T>
void VisitContentList(qe::FieldVisitor& v, const char* name, std::vector<std::shared_ptr<T>>& list) {
    size_t size = v.BeginArray(name, list.size());
    if (size != list.size()) list.resize(size);
    for (size_t i = 0; i < size; ++i) {
        v.BeginElement(i);
        VisitContentField(v, "", list[i]);
        v.EndElement();
    }
    v.EndArray();
}

}  // namespace qx
