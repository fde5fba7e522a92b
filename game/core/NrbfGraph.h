#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

// An object graph decoded from an MS-NRBF stream (the binary format of the
// .NET object serializer that wrote the old save file). Objects, arrays and
// strings are nodes; member references are resolved to node indices, so a
// graph may share nodes or contain cycles. Nothing is instantiated: callers
// read members by name and check the shapes they expect.
class NrbfGraph {
public:
    struct Value {
        enum class Kind : uint8_t { Null, Bool, Int, UInt, Double, Node };
        Kind kind = Kind::Null;
        union {
            int64_t i;
            uint64_t u;
            double d;
            uint32_t node;
        };
        Value() : i(0) {}
        static Value MakeInt(int64_t v) { Value x; x.kind = Kind::Int; x.i = v; return x; }
        static Value MakeUInt(uint64_t v) { Value x; x.kind = Kind::UInt; x.u = v; return x; }
        static Value MakeBool(bool v) { Value x; x.kind = Kind::Bool; x.i = v ? 1 : 0; return x; }
        static Value MakeDouble(double v) { Value x; x.kind = Kind::Double; x.d = v; return x; }
        static Value MakeNode(uint32_t n) { Value x; x.kind = Kind::Node; x.node = n; return x; }
        bool IsNull() const { return kind == Kind::Null; }
    };

    // Class name, library and member names, shared by every object of a class.
    struct ClassInfo {
        std::string name;
        std::string library;
        std::vector<std::string> memberNames;
    };

    struct Node {
        enum class Kind : uint8_t { Object, Array, String };
        Kind kind = Kind::Object;
        int32_t id = 0;
        std::shared_ptr<const ClassInfo> classInfo;  // objects
        std::vector<Value> values;                   // members or array elements
        std::string text;                            // strings; primitive Decimal/Char values too
    };

    std::vector<Node> nodes;
    uint32_t root = 0;

    const Node& node(uint32_t index) const { return nodes[index]; }
    const Node& rootNode() const { return nodes[root]; }

    // The node a value refers to, or null for any other value.
    const Node* NodeOf(const Value& v) const { return v.kind == Value::Kind::Node ? &nodes[v.node] : nullptr; }
    // A member of an object by name; null when the node is no object or has no such member.
    const Value* Member(const Node& object, std::string_view name) const;
    // The text of a string node.
    std::optional<std::string> TextOf(const Value& v) const;
};

}  // namespace qx
