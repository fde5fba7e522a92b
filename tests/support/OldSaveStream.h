/*
 * Appends binary records one after another to a single byte vector, and uses that to produce one
 * complete, fixed save. The order of calls is the order of the stream, and nothing is patched or
 * checked afterwards, so ids, counts and member values have to agree between calls. The save
 * starts with the root object, goes on to its lists and dictionaries, then to the arrays,
 * comparers and pairs behind them, and ends with the int arrays and scores the pairs point to. The
 * first object of a class carries its layout, and later ones name that object's id instead.
 */
#pragma once
// Builds MS-NRBF byte streams by hand, record by record, and the stream of a
// typical old save ("data") as the .NET serializer lays it out: the record
// with inline GUID structs and strings, referenced lists and dictionaries
// written afterwards at top level, shared strings referenced by id.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace qxtest {

class NrbfStreamBuilder {
public:
    // Binary types of class members and array elements.
    enum : uint8_t { Primitive = 0, String = 1, Object = 2, SystemClass = 3, Class = 4, StringArray = 6, PrimitiveArray = 7 };
    // Primitive types.
    enum : uint8_t { Boolean = 1, Byte = 2, Int16 = 7, Int32 = 8, Int64 = 9, Single = 11 };

    // Which of the later fields reach the stream depends on binaryType; the others are ignored.
    // Several places fill this struct by position, so reordering its fields would silently change
    // or break them.
    struct Member {
        std::string name;
        uint8_t binaryType = Primitive;
        uint8_t primitive = 0;     // Primitive and PrimitiveArray
        std::string className;     // SystemClass and Class
        int32_t library = 0;       // Class
    };

    std::vector<uint8_t> bytes;

    void U8(uint8_t v) { bytes.push_back(v); }
    void I16(int16_t v) { Raw(&v, 2); }
    void I32(int32_t v) { Raw(&v, 4); }
    void I64(int64_t v) { Raw(&v, 8); }
    void F32(float v) { Raw(&v, 4); }
    // The length prefix counts bytes and takes seven bits at a time, lowest first, with the high
    // bit set on each byte that has a successor. A length of 300 becomes 0xAC 0x02; up to 127 one
    // byte is enough. The dictionary type names below are long enough to need two.
    void Text(const std::string& s) {
        uint32_t n = static_cast<uint32_t>(s.size());
        while (n >= 0x80) {
            U8(static_cast<uint8_t>(n | 0x80));
            n >>= 7;
        }
        U8(static_cast<uint8_t>(n));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }

    // Must be the first record. After the root id come the header id -1 and the format version,
    // major 1 and minor 0.
    void Header(int32_t rootId) {
        U8(0);
        I32(rootId);
        I32(-1);
        I32(1);
        I32(0);
    }
    void Library(int32_t id, const std::string& name) {
        U8(12);
        I32(id);
        Text(name);
    }
    // Writes the text and gives it an id, so that a later Reference to this id can stand for the
    // same string without repeating it.
    void ObjectString(int32_t id, const std::string& s) {
        U8(6);
        I32(id);
        Text(s);
    }
    // The target may come before or after this record, as only its id is stored.
    void Reference(int32_t id) {
        U8(9);
        I32(id);
    }
    void Null() { U8(10); }
    // Stands for a run of null array elements in two bytes. The count is a single byte, so a run
    // longer than 255 needs more than one record.
    void Nulls256(uint8_t count) {
        U8(13);
        U8(count);
    }
    void End() { U8(11); }

    // ClassWithMembersAndTypes (library > 0) or SystemClassWithMembersAndTypes;
    // the member values follow.
    void ClassWithTypes(int32_t id, const std::string& name, const std::vector<Member>& members, int32_t library = 0) {
        U8(library > 0 ? 5 : 4);
        I32(id);
        Text(name);
        I32(static_cast<int32_t>(members.size()));
        // Names, binary types and extra type details are three separate runs over the same
        // members, not one group per member. String, Object and StringArray members add nothing to
        // the third run.
        for (auto& m : members) Text(m.name);
        for (auto& m : members) U8(m.binaryType);
        for (auto& m : members) {
            if (m.binaryType == Primitive || m.binaryType == PrimitiveArray) U8(m.primitive);
            if (m.binaryType == SystemClass) Text(m.className);
            if (m.binaryType == Class) {
                Text(m.className);
                I32(m.library);
            }
        }
        // The library id closes the record and should match one already written by Library.
        if (library > 0) I32(library);
    }
    // An object of a class described earlier; the member values follow.
    void ClassWithId(int32_t id, int32_t metadataId) {
        // Carries no names or types: metadataId is the id of an object whose record did, and the
        // values that follow must match that layout in order and width.
        U8(1);
        I32(id);
        I32(metadataId);
    }
    void Int32Array(int32_t id, const std::vector<int32_t>& values) {
        U8(15);
        I32(id);
        I32(static_cast<int32_t>(values.size()));
        U8(Int32);
        for (int32_t v : values) I32(v);
    }
    // ArraySingleString; the elements follow.
    void StringArrayRecord(int32_t id, int32_t length) {
        U8(17);
        I32(id);
        I32(length);
    }
    // A single-dimension BinaryArray of a system class; the elements follow.
    void ClassArray(int32_t id, int32_t length, const std::string& elementClass) {
        U8(7);
        I32(id);
        U8(0);  // single
        // The rank, followed by one length for that single dimension.
        I32(1);
        I32(length);
        U8(SystemClass);
        Text(elementClass);
    }

    static Member Prim(const std::string& name, uint8_t type) { return {name, Primitive, type, {}, 0}; }
    static Member Str(const std::string& name) { return {name, String, 0, {}, 0}; }
    static Member Sys(const std::string& name, const std::string& cls) { return {name, SystemClass, 0, cls, 0}; }

private:
    void Raw(const void* p, size_t n) {
        // Little-endian host assumed (x86-64, ARM64).
        auto* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
};

// The old save used by the conversion tests and as a fuzzing seed:
//   guid 00112233-4455-6677-8899-aabbccddeeff, deviceUuid
//   a0a1a2a3-b0b1-c0c1-d0d1-d2d3d4d5d6d7, install 1500000000, playerId 4242,
//   invite "INV42", nick null, avatar "07", country "DE", coins 1200, jams 35,
//   unlockedWorlds ["forest"], unlockedVehicles ["rusty", "hover"],
//   equippedUpgradeLevels {rusty: [3, 1, 12, 2]},
//   availableUpgradeLevels {rusty: [5, 4, 14, 2], hover: [1, 1, 1, 1]},
//   bestDistances {} (never filled), temperatures and totalDistances absent,
//   bestScores {forest01: (1.0, completed, 1234 m, 65.432 s, rank 7, flag),
//               forest02: (0.5, not completed, 300 m, 20.5 s)},
//   coinDoublerValidTimestamp 1700000000, lastFreeGiftTimestamp 1600000000,
//   lastDailyGiftTimestamp 1650000000, ratedGame true, lastRatedVersion "1.4.2".
inline std::vector<uint8_t> OldSaveStream() {
    using B = NrbfStreamBuilder;
    // Generic type names nest their arguments as bracketed, assembly-qualified names, so the
    // longer names below are assembled from these pieces.
    const std::string mscorlib = "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
    const std::string str = "[System.String, " + mscorlib + "]";
    const std::string ints = "[System.Int32[], " + mscorlib + "]";
    const std::string score = "[PlayerData+Score, Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null]";
    const std::string listOfStrings = "System.Collections.Generic.List`1[" + str + "]";
    const std::string comparer = "System.Collections.Generic.GenericEqualityComparer`1[" + str + "]";
    const std::string intsPair = "System.Collections.Generic.KeyValuePair`2[" + str + "," + ints + "]";
    const std::string scorePair = "System.Collections.Generic.KeyValuePair`2[" + str + "," + score + "]";
    const std::string intsMap = "System.Collections.Generic.Dictionary`2[" + str + "," + ints + "]";
    const std::string intMap = "System.Collections.Generic.Dictionary`2[" + str + ",[System.Int32, " + mscorlib + "]]";
    const std::string scoreMap = "System.Collections.Generic.Dictionary`2[" + str + "," + score + "]";

    B b;
    b.Header(1);
    b.Library(2, "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    // This member list fixes the order of the values written after the two GUIDs; adding, removing
    // or moving a member means changing the values in the same way.
    b.ClassWithTypes(1, "PlayerData",
                     {B::Sys("guid", "System.Guid"), B::Sys("deviceUuid", "System.Guid"), B::Prim("install", B::Int64),
                      B::Prim("playerId", B::Int64), B::Str("invite"), B::Str("nick"), B::Str("avatar"),
                      B::Prim("premium", B::Boolean), B::Str("country"), B::Prim("underage", B::Boolean),
                      B::Prim("coins", B::Int32), B::Prim("jams", B::Int32), B::Sys("unlockedWorlds", listOfStrings),
                      B::Sys("unlockedVehicles", listOfStrings), B::Sys("equippedUpgradeLevels", intsMap),
                      B::Sys("availableUpgradeLevels", intsMap), B::Sys("bestDistances", intMap),
                      B::Sys("bestScores", scoreMap), B::Prim("coinDoublerValidTimestamp", B::Int64),
                      B::Prim("lastFreeGiftTimestamp", B::Int64), B::Prim("lastDailyGiftTimestamp", B::Int64),
                      B::Prim("ratedGame", B::Boolean), B::Str("lastRatedVersion"),
                      B::Prim("socialLoginPromptShown", B::Boolean)},
                     2);
    auto guid = [&](int32_t id, int32_t a, int16_t bb, int16_t c, std::vector<uint8_t> tail) {
        std::vector<B::Member> members = {B::Prim("_a", B::Int32), B::Prim("_b", B::Int16), B::Prim("_c", B::Int16)};
        for (const char* n : {"_d", "_e", "_f", "_g", "_h", "_i", "_j", "_k"}) members.push_back(B::Prim(n, B::Byte));
        // Id 3 writes the GUID layout and other ids refer back to it, so the call with id 3 has to
        // come first. The tail must hold eight bytes, one for each of _d to _k.
        if (id == 3) b.ClassWithTypes(id, "System.Guid", members);
        else b.ClassWithId(id, 3);
        // The first three parts are integers and land low byte first: 0x00112233 is stored as 33
        // 22 11 00. The tail keeps its written order.
        b.I32(a);
        b.I16(bb);
        b.I16(c);
        for (uint8_t t : tail) b.U8(t);
    };
    guid(3, 0x00112233, 0x4455, 0x6677, {0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff});
    guid(4, static_cast<int32_t>(0xa0a1a2a3), static_cast<int16_t>(0xb0b1), static_cast<int16_t>(0xc0c1),
         {0xd0, 0xd1, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7});
    b.I64(1500000000);
    b.I64(4242);
    b.ObjectString(5, "INV42");
    b.Null();
    b.ObjectString(6, "07");
    // The value of premium; the zero after the country is underage.
    b.U8(0);
    b.ObjectString(7, "DE");
    b.U8(0);
    b.I32(1200);
    b.I32(35);
    // The six collections in member order, from unlockedWorlds (8) to bestScores (13). Their
    // records come later, at top level.
    for (int32_t id : {8, 9, 10, 11, 12, 13}) b.Reference(id);
    b.I64(1700000000);
    b.I64(1600000000);
    b.I64(1650000000);
    b.U8(1);
    b.ObjectString(14, "1.4.2");
    // The value of socialLoginPromptShown, the last member of the root.
    b.U8(1);

    // A list is stored as its backing array plus the number of slots in use. Both arrays here have
    // four slots, while _size is 1 for the worlds and 2 for the vehicles, so the rest is null
    // padding.
    const std::vector<B::Member> listMembers = {{"_items", B::StringArray, 0, {}, 0}, B::Prim("_size", B::Int32),
                                                B::Prim("_version", B::Int32)};
    b.ClassWithTypes(8, listOfStrings, listMembers);
    b.Reference(15);
    b.I32(1);
    b.I32(1);
    b.ClassWithId(9, 8);
    b.Reference(16);
    b.I32(2);
    b.I32(2);

    // Shared by the two upgrade dictionaries: object 10 writes the layout and object 11 reuses it.
    // Each one's values are version, comparer, hash size and the array of pairs.
    const std::vector<B::Member> mapMembers = {B::Prim("Version", B::Int32), B::Sys("Comparer", comparer),
                                               B::Prim("HashSize", B::Int32), B::Sys("KeyValuePairs", intsPair + "[]")};
    b.ClassWithTypes(10, intsMap, mapMembers);
    b.I32(1);
    b.Reference(17);
    b.I32(3);
    b.Reference(18);
    b.ClassWithId(11, 10);
    b.I32(2);
    b.Reference(19);
    b.I32(3);
    b.Reference(20);
    // An empty dictionary stores no pairs at all.
    b.ClassWithTypes(12, intMap, {B::Prim("Version", B::Int32), B::Sys("Comparer", comparer), B::Prim("HashSize", B::Int32)});
    b.I32(0);
    b.Reference(21);
    b.I32(0);
    // Scores need a layout of their own because the pair type in KeyValuePairs differs from that
    // of the upgrade dictionaries.
    b.ClassWithTypes(13, scoreMap,
                     {B::Prim("Version", B::Int32), B::Sys("Comparer", comparer), B::Prim("HashSize", B::Int32),
                      B::Sys("KeyValuePairs", scorePair + "[]")});
    b.I32(2);
    b.Reference(22);
    b.I32(3);
    b.Reference(23);

    b.StringArrayRecord(15, 4);
    b.ObjectString(24, "forest");
    // One string and a run of three nulls fill the four declared slots. The vehicle array below
    // pads with two single null records instead, so the stream contains both forms.
    b.Nulls256(3);
    b.StringArrayRecord(16, 4);
    b.ObjectString(25, "rusty");
    b.ObjectString(26, "hover");
    b.Null();
    b.Null();

    // The comparer has no members, so nothing follows it or the later objects 19, 21 and 22 that
    // reuse its layout.
    b.ClassWithTypes(17, comparer, {});
    b.ClassArray(18, 1, intsPair);
    // Pairs sit directly in the array as its elements rather than behind references. The key
    // points back to the "rusty" string already written as 25, and the value points ahead to int
    // array 28.
    b.ClassWithTypes(27, intsPair, {B::Str("key"), {"value", B::PrimitiveArray, B::Int32, {}, 0}});
    b.Reference(25);
    b.Reference(28);
    b.ClassWithId(19, 17);
    // The length must equal the number of pairs that follow: 29 for rusty with levels 30, and 31
    // for hover with levels 32.
    b.ClassArray(20, 2, intsPair);
    b.ClassWithId(29, 27);
    b.Reference(25);
    b.Reference(30);
    b.ClassWithId(31, 27);
    b.Reference(26);
    b.Reference(32);
    b.ClassWithId(21, 17);
    b.ClassWithId(22, 17);
    b.ClassArray(23, 2, scorePair);
    b.ClassWithTypes(33, scorePair,
                     {B::Str("key"), {"value", B::Class, 0, "PlayerData+Score", 2}});
    // These level names have not appeared before, so the keys are written out here, unlike the
    // vehicle keys above. The scores are class objects and stay behind references 35 and 38.
    b.ObjectString(34, "forest01");
    b.Reference(35);
    b.ClassWithId(36, 33);
    b.ObjectString(37, "forest02");
    b.Reference(38);

    b.Int32Array(28, {3, 1, 12, 2});
    b.Int32Array(30, {5, 4, 14, 2});
    b.Int32Array(32, {1, 1, 1, 1});
    // The member names are the ones .NET generates for the backing fields of auto-properties, so a
    // reader has to look them up in this exact form.
    b.ClassWithTypes(35, "PlayerData+Score",
                     {B::Prim("<Progress>k__BackingField", B::Single), B::Prim("<Completed>k__BackingField", B::Boolean),
                      B::Prim("<Distance>k__BackingField", B::Int32), B::Prim("<Time>k__BackingField", B::Single),
                      B::Prim("<Rank>k__BackingField", B::Int32), B::Prim("<Flag>k__BackingField", B::Boolean)},
                     2);
    b.F32(1.0f);
    b.U8(1);
    b.I32(1234);
    b.F32(65.432f);
    b.I32(7);
    b.U8(1);
    // The second score reuses the layout of 35, so its six values come in the same order, ending
    // with rank 0 and a false flag.
    b.ClassWithId(38, 35);
    b.F32(0.5f);
    b.U8(0);
    b.I32(300);
    b.F32(20.5f);
    b.I32(0);
    b.U8(0);
    // Closes the stream; any new record has to go before it.
    b.End();
    return b.bytes;
}

}  // namespace qxtest
