/*
 * Looks up object members by name and reads string nodes, answering mismatched shapes with null or
 * nullopt.
 */
#include "game/core/NrbfGraph.h"

namespace qx {

const NrbfGraph::Value* NrbfGraph::Member(const Node& object, std::string_view name) const {
    if (object.kind != Node::Kind::Object || !object.classInfo) return nullptr;
    const auto& names = object.classInfo->memberNames;
    // Stops at the shorter list, so missing values give null.
    for (size_t i = 0; i < names.size() && i < object.values.size(); ++i)
        if (names[i] == name) return &object.values[i];
    return nullptr;
}

std::optional<std::string> NrbfGraph::TextOf(const Value& v) const {
    const Node* n = NodeOf(v);
    if (!n || n->kind != Node::Kind::String) return std::nullopt;
    return n->text;
}

}  // namespace qx
