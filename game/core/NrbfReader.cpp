/*
 * Decodes an MS-NRBF byte stream into an NrbfGraph in one forward pass. ReadItem takes the next
 * record and hands classes and arrays to ReadClass and ReadArray, which call it again for their
 * contents. Objects, arrays and strings become nodes found through their stream id, while
 * references are queued and filled in after the last record. Counts, lengths and nesting are
 * limited along the way, and a failure leaves by exception until Parse turns it into an empty
 * result with a message.
 */
#include "game/core/NrbfReader.h"

#include <stdexcept>
#include <unordered_map>

#include "game/core/BinaryReader.h"
#include "game/core/IOException.h"

namespace qx {
namespace {

using Value = NrbfGraph::Value;
using Node = NrbfGraph::Node;

enum RecordType : uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

enum BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

// Primitive type codes; 4 is unused, 17 (Null) and 18 (String) never describe
// a raw value.
enum PrimitiveType : uint8_t {
    Boolean = 1, Byte = 2, Char = 3, Decimal = 5, Double = 6, Int16 = 7, Int32 = 8, Int64 = 9, SByte = 10,
    Single = 11, TimeSpan = 12, DateTime = 13, UInt16 = 14, UInt32 = 15, UInt64 = 16,
};

// Malformed or unsupported data, as opposed to a stream that is too short, which is an
// IOException. Parse catches both.
struct NrbfError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// How one member or array element is stored. `primitive` is set for Primitive and PrimitiveArray
// and stays 0 for the other kinds.
struct MemberType {
    uint8_t binaryType = Object;
    uint8_t primitive = 0;
};

// Layout of a class, kept so that later objects can refer to it. `types` is as long as the list of
// member names; with `hasTypes` false its entries are defaults, and every member is read as a
// record.
struct ClassMeta {
    std::shared_ptr<NrbfGraph::ClassInfo> info;
    std::vector<MemberType> types;
    bool hasTypes = false;
};

// What a record stands for where a value is expected.
struct Item {
    // `reference` counts only for Reference and `nulls` only for Nulls; an untouched Item is a
    // null value.
    enum class Type { Value, Reference, Nulls, End } type = Type::Value;
    Value value;
    int32_t reference = 0;
    uint32_t nulls = 0;
};

// Slot `index` among the values of `node` that waits for the object with stream id `id`.
struct PendingReference {
    uint32_t node;
    uint32_t index;
    int32_t id;
};

class Parser {
public:
    explicit Parser(std::span<const uint8_t> bytes) : r_(bytes) {}

    // Can be called once per parser, because the finished graph is moved out.
    NrbfGraph Run() {
        if (r_.ReadByte() != SerializedStreamHeader) throw NrbfError("the stream has no serialization header");
        int32_t rootId = r_.ReadInt32();
        r_.ReadInt32();  // header id
        int32_t major = r_.ReadInt32(), minor = r_.ReadInt32();
        if (major != 1 || minor != 0) throw NrbfError("unsupported format version");
        for (;;) {
            Item item = ReadItem(false);
            if (item.type == Item::Type::End) break;
            // Null records arrive as a Value of kind Null, so they are refused here too, as are
            // top-level references.
            if (item.type != Item::Type::Value || item.value.kind != Value::Kind::Node)
                throw NrbfError("a top-level record is not an object, array or string");
        }
        // Resolved after the last record, so a reference may name an object that comes later in
        // the stream, or the very object that holds it. Until then its slot is null.
        for (auto& p : pending_) {
            auto it = ids_.find(p.id);
            if (it == ids_.end()) throw NrbfError("reference to an undefined object " + std::to_string(p.id));
            g_.nodes[p.node].values[p.index] = Value::MakeNode(it->second);
        }
        auto root = ids_.find(rootId);
        if (root == ids_.end()) throw NrbfError("the root object is missing");
        g_.root = root->second;
        return std::move(g_);
    }

private:
    void Count(size_t n) {
        // Testing `n` on its own first keeps the sum from wrapping around for a huge `n`.
        if (n > NrbfReader::MaxValues || values_ + n > NrbfReader::MaxValues) throw NrbfError("too many values");
        values_ += n;
    }

    // Checks that `count` items of at least `minimumSize` bytes can follow.
    void CheckFits(uint64_t count, size_t minimumSize) {
        if (count * minimumSize > r_.remaining()) throw IOException("Unable to read beyond the end of the stream");
    }

    // Adds an empty node and registers its id. The push may reallocate g_.nodes, so callers keep
    // the returned index, not a reference to the node.
    uint32_t NewNode(Node::Kind kind, int32_t id) {
        Count(1);
        uint32_t index = static_cast<uint32_t>(g_.nodes.size());
        Node n;
        n.kind = kind;
        n.id = id;
        g_.nodes.push_back(std::move(n));
        if (!ids_.emplace(id, index).second) throw NrbfError("object id " + std::to_string(id) + " is used twice");
        return index;
    }

    int32_t Length() {
        int32_t n = r_.ReadInt32();
        if (n < 0) throw NrbfError("negative length");
        return n;
    }

    uint8_t PrimitiveCode() {
        uint8_t p = r_.ReadByte();
        if (p < Boolean || p > UInt64 || p == 4) throw NrbfError("bad primitive type " + std::to_string(p));
        return p;
    }

    // Lower bound in bytes for one raw value. The default covers the one-byte types, Char, which
    // takes one to four bytes, and Decimal, whose text has at least a length byte.
    static size_t MinimumSize(uint8_t primitive) {
        switch (primitive) {
            case Int16: case UInt16: return 2;
            case Int32: case UInt32: case Single: return 4;
            case Int64: case UInt64: case Double: case TimeSpan: case DateTime: return 8;
            default: return 1;
        }
    }

    Value ReadPrimitive(uint8_t type) {
        switch (type) {
            case Boolean: return Value::MakeBool(r_.ReadByte() != 0);
            case Byte: return Value::MakeUInt(r_.ReadByte());
            case SByte: return Value::MakeInt(static_cast<int8_t>(r_.ReadByte()));
            case Char: {
                uint8_t b = r_.ReadByte();
                // The lead byte of a UTF-8 character tells how many continuation bytes follow, and
                // each of them adds six bits. For E2 82 AC `extra` is 2 and `cp` goes from 2 to
                // 0x82 to 0x20AC. The result is the code point as an unsigned number.
                int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
                if (extra < 0) throw NrbfError("bad character");
                uint32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
                for (int i = 0; i < extra; ++i) {
                    uint8_t c = r_.ReadByte();
                    if ((c & 0xC0) != 0x80) throw NrbfError("bad character");
                    cp = (cp << 6) | (c & 0x3F);
                }
                return Value::MakeUInt(cp);
            }
            // The stream holds a decimal as text, so it becomes a string node and keeps its digits
            // exactly.
            case Decimal: {
                uint32_t n = NewNode(Node::Kind::String, --syntheticId_);
                g_.nodes[n].text = r_.ReadString();
                return Value::MakeNode(n);
            }
            case Double: return Value::MakeDouble(r_.ReadDouble());
            case Single: return Value::MakeDouble(r_.ReadSingle());
            case Int16: return Value::MakeInt(r_.ReadInt16());
            case Int32: return Value::MakeInt(r_.ReadInt32());
            // Times and durations stay the raw 64-bit number from the stream.
            case Int64: case TimeSpan: case DateTime: return Value::MakeInt(r_.ReadInt64());
            case UInt16: return Value::MakeUInt(r_.ReadUInt16());
            case UInt32: return Value::MakeUInt(r_.ReadUInt32());
            case UInt64: return Value::MakeUInt(r_.ReadUInt64());
            default: throw NrbfError("bad primitive type");
        }
    }

    void ReadAdditionalInfo(uint8_t binaryType, MemberType& m) {
        m.binaryType = binaryType;
        switch (binaryType) {
            case Primitive: case PrimitiveArray: m.primitive = PrimitiveCode(); break;
            // Class names and library ids are read to move past them and then dropped, since the
            // object's own record names its class.
            case SystemClass: r_.ReadString(); break;
            case Class: r_.ReadString(); r_.ReadInt32(); break;
            case String: case Object: case ObjectArray: case StringArray: break;
            default: throw NrbfError("bad member type " + std::to_string(binaryType));
        }
    }

    void RequireLibrary(int32_t id) {
        if (!libraries_.count(id)) throw NrbfError("undefined library " + std::to_string(id));
    }

    // Counts nesting for the lifetime of one ReadClass or ReadArray call. It bounds the recursion
    // through ReadItem, and a depth other than zero tells ReadItem that an end record came too
    // early. If the constructor throws, the count is not taken back, but the parse is over by
    // then.
    struct Depth {
        explicit Depth(int& d) : d_(d) {
            if (++d_ > NrbfReader::MaxDepth) throw NrbfError("objects nested too deeply");
        }
        ~Depth() { --d_; }
        int& d_;
    };

    // Reads one object. ClassWithId names an earlier object whose layout it shares; the other
    // records bring their own layout, stored under this object's id for later use.
    Value ReadClass(uint8_t record) {
        Depth depth(depth_);
        int32_t id = r_.ReadInt32();
        // Stays valid while members add more classes, because an unordered_map does not move its
        // elements when it grows.
        const ClassMeta* meta;
        if (record == ClassWithId) {
            auto it = metas_.find(r_.ReadInt32());
            if (it == metas_.end()) throw NrbfError("object refers to undefined class metadata");
            meta = &it->second;
        } else {
            ClassMeta m;
            m.info = std::make_shared<NrbfGraph::ClassInfo>();
            m.info->name = r_.ReadString();
            int32_t count = Length();
            // Each name takes at least its length byte, so an impossible count is refused before
            // memory is reserved.
            CheckFits(static_cast<uint64_t>(count), 1);
            m.info->memberNames.reserve(count);
            for (int32_t i = 0; i < count; ++i) m.info->memberNames.push_back(r_.ReadString());
            m.hasTypes = record == SystemClassWithMembersAndTypes || record == ClassWithMembersAndTypes;
            m.types.resize(count);
            if (m.hasTypes) {
                // The stream lists the type codes of all members first and their extra details
                // afterwards, hence two passes.
                std::vector<uint8_t> kinds(count);
                for (auto& k : kinds) k = r_.ReadByte();
                for (int32_t i = 0; i < count; ++i) ReadAdditionalInfo(kinds[i], m.types[i]);
            }
            if (record == ClassWithMembersAndTypes || record == ClassWithMembers) {
                int32_t library = r_.ReadInt32();
                RequireLibrary(library);
                m.info->library = libraries_[library];
            }
            auto [it, inserted] = metas_.emplace(id, std::move(m));
            if (!inserted) throw NrbfError("object id " + std::to_string(id) + " is used twice");
            meta = &it->second;
        }
        // Created before the members are read, because pending references need its index; an
        // object therefore comes before its nested objects in `nodes`.
        uint32_t node = NewNode(Node::Kind::Object, id);
        g_.nodes[node].classInfo = meta->info;
        size_t count = meta->info->memberNames.size();
        // Every member takes at least one byte.
        CheckFits(count, 1);
        // Gathered outside the node, since reading a member can add nodes and move the whole node
        // list.
        std::vector<Value> values(count);
        for (size_t i = 0; i < count; ++i) {
            Count(1);
            // Primitives with a declared type are stored as bare bytes without a record in front,
            // so ReadItem would take their first byte for a record type.
            if (meta->hasTypes && meta->types[i].binaryType == Primitive) {
                values[i] = ReadPrimitive(meta->types[i].primitive);
                continue;
            }
            Item item = ReadItem(false);
            // A reference leaves its slot null until Run fills it in.
            if (item.type == Item::Type::Reference) pending_.push_back({node, static_cast<uint32_t>(i), item.reference});
            else if (item.type == Item::Type::Value) values[i] = item.value;
            else throw NrbfError("unexpected record among the members of " + meta->info->name);
        }
        g_.nodes[node].values = std::move(values);
        return Value::MakeNode(node);
    }

    // Elements that are records (objects, strings, references, runs of nulls).
    void ReadRecordElements(uint32_t node, size_t length) {
        // The bytes left say nothing about the length here, as one null run can cover many
        // elements. The Count call in ReadArray has already limited it.
        std::vector<Value> values(length);
        for (size_t i = 0; i < length;) {
            Item item = ReadItem(true);
            switch (item.type) {
                case Item::Type::Value: values[i++] = item.value; break;
                case Item::Type::Reference: pending_.push_back({node, static_cast<uint32_t>(i++), item.reference}); break;
                case Item::Type::Nulls:
                    // Skipped slots keep their default null. With 5 elements and i at 2, a run of
                    // 3 ends the array and a run of 4 is refused.
                    if (item.nulls > length - i) throw NrbfError("null run beyond the end of an array");
                    i += item.nulls;
                    break;
                case Item::Type::End: throw NrbfError("stream ends inside an array");
            }
        }
        g_.nodes[node].values = std::move(values);
    }

    void ReadPrimitiveElements(uint32_t node, size_t length, uint8_t primitive) {
        // Comes before the allocation: 1000 Int32 values need 4000 bytes still to be read.
        CheckFits(length, MinimumSize(primitive));
        std::vector<Value> values(length);
        for (auto& v : values) v = ReadPrimitive(primitive);
        g_.nodes[node].values = std::move(values);
    }

    // Reads one array into a node with a flat list of values. Rank and dimension lengths are not
    // kept, so a 2 by 3 array becomes 6 values in stream order.
    Value ReadArray(uint8_t record) {
        Depth depth(depth_);
        int32_t id = r_.ReadInt32();
        if (record == BinaryArray) {
            uint8_t arrayType = r_.ReadByte();
            if (arrayType > 5) throw NrbfError("bad array type");
            int32_t rank = r_.ReadInt32();
            bool single = arrayType == 0 || arrayType == 1 || arrayType == 3 || arrayType == 4;
            if (rank < 1 || rank > 32 || (single && rank != 1)) throw NrbfError("bad array rank");
            uint64_t total = 1;
            for (int32_t i = 0; i < rank; ++i) {
                total *= static_cast<uint64_t>(Length());
                // Checked after each factor, so the product is stopped as soon as it passes the
                // limit. A dimension of 0 gives an empty array.
                if (total > NrbfReader::MaxValues) throw NrbfError("too many values");
            }
            // Types 3 and up carry one lower bound per dimension. They are dropped, and indices in
            // the graph start at 0.
            if (arrayType >= 3)
                for (int32_t i = 0; i < rank; ++i) r_.ReadInt32();  // lower bounds
            MemberType element;
            ReadAdditionalInfo(r_.ReadByte(), element);
            uint32_t node = NewNode(Node::Kind::Array, id);
            Count(total);
            if (element.binaryType == Primitive) ReadPrimitiveElements(node, total, element.primitive);
            else ReadRecordElements(node, total);
            return Value::MakeNode(node);
        }
        int32_t length = Length();
        uint8_t primitive = record == ArraySinglePrimitive ? PrimitiveCode() : 0;
        uint32_t node = NewNode(Node::Kind::Array, id);
        // Comes on top of the one counted for the node itself, so an array of 10 elements counts
        // as 11.
        Count(static_cast<size_t>(length));
        if (record == ArraySinglePrimitive) ReadPrimitiveElements(node, length, primitive);
        else ReadRecordElements(node, length);
        return Value::MakeNode(node);
    }

    // Returns the next record that stands for a value, a reference, a run of nulls or the end.
    // Null runs are accepted only with `inArray`, because an object's member is a single slot.
    Item ReadItem(bool inArray) {
        for (;;) {
            uint8_t record = r_.ReadByte();
            Item item;
            switch (record) {
                case BinaryLibrary: {
                    int32_t id = r_.ReadInt32();
                    std::string name = r_.ReadString();
                    if (!libraries_.emplace(id, std::move(name)).second) throw NrbfError("library id used twice");
                    // A library record only defines a name and can stand before any other record,
                    // so reading goes on to the next one.
                    continue;
                }
                case ObjectNull: return item;
                case ObjectNullMultiple256:
                case ObjectNullMultiple:
                    if (!inArray) throw NrbfError("null run outside an array");
                    item.type = Item::Type::Nulls;
                    // The short form holds its count in one byte, so at most 255; the long form
                    // uses a 32-bit length.
                    item.nulls = record == ObjectNullMultiple256 ? r_.ReadByte() : static_cast<uint32_t>(Length());
                    return item;
                case MemberReference:
                    item.type = Item::Type::Reference;
                    item.reference = r_.ReadInt32();
                    return item;
                case BinaryObjectString: {
                    uint32_t node = NewNode(Node::Kind::String, r_.ReadInt32());
                    g_.nodes[node].text = r_.ReadString();
                    item.value = Value::MakeNode(node);
                    return item;
                }
                case MemberPrimitiveTyped: item.value = ReadPrimitive(PrimitiveCode()); return item;
                case ClassWithId:
                case SystemClassWithMembers:
                case ClassWithMembers:
                case SystemClassWithMembersAndTypes:
                case ClassWithMembersAndTypes: item.value = ReadClass(record); return item;
                case BinaryArray:
                case ArraySinglePrimitive:
                case ArraySingleObject:
                case ArraySingleString: item.value = ReadArray(record); return item;
                case MessageEnd:
                    if (depth_ != 0) throw NrbfError("stream ends inside an object");
                    item.type = Item::Type::End;
                    return item;
                default: throw NrbfError("unsupported record type " + std::to_string(record));
            }
        }
    }

    BinaryReader r_;
    NrbfGraph g_;
    // Stream object id to index in g_.nodes.
    std::unordered_map<int32_t, uint32_t> ids_;
    // Class layouts by the id of the object that first described them.
    std::unordered_map<int32_t, ClassMeta> metas_;
    std::unordered_map<int32_t, std::string> libraries_;
    std::vector<PendingReference> pending_;
    // Running total of nodes, members and array elements, held to MaxValues by Count.
    size_t values_ = 0;
    int depth_ = 0;
    // Ids for values that carry none in the stream (decimal texts); the
    // stream's own ids never come near this range in practice, and a clash
    // is reported as a duplicate.
    int32_t syntheticId_ = INT32_MIN / 2;
};

}  // namespace

// Gives either the whole graph or nothing; `error` may be null and is written only on failure.
// Exceptions of other types, such as a failed allocation, pass through to the caller.
std::optional<NrbfGraph> NrbfReader::Parse(std::span<const uint8_t> bytes, std::string* error) {
    try {
        return Parser(bytes).Run();
    } catch (const NrbfError& e) {
        if (error) *error = e.what();
    } catch (const IOException& e) {
        if (error) *error = e.what();
    }
    return std::nullopt;
}

bool NrbfReader::LooksLikeNrbf(std::span<const uint8_t> bytes) {
    // The header is one record byte and four 32-bit numbers, 1 + 4 * 4 = 17 bytes. Only the first
    // byte is compared, so a match is a hint and Parse may still fail.
    return bytes.size() >= 17 && bytes[0] == SerializedStreamHeader;
}

}  // namespace qx
