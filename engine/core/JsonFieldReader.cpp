/*
 * Copies values out of a JSON tree into fields that are presented one by one. A stack of pointers
 * marks the current place in the tree: the Begin calls push, the End calls pop, and each field is
 * looked up in the top entry. A null entry stands for data the document lacks, so fields under it
 * keep their values. A parallel list of path steps serves the warnings. Handle fields are only
 * queued, since their targets may not exist yet.
 */
#include "engine/core/JsonFieldReader.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"

namespace qe {

JsonFieldReader::JsonFieldReader(const nlohmann::json& object, std::string documentName)
    : document_(std::move(documentName)) {
    // Only the address is kept, and later entries point into the same tree, so the caller's JSON
    // must outlive the reader.
    stack_.push_back(&object);
}

// Null means the member is absent. A member holding JSON null is still found, and the callers then
// clear the field or report a mismatch.
const nlohmann::json* JsonFieldReader::Find(const char* name) {
    const nlohmann::json* top = stack_.back();
    if (!top) return nullptr;
    if (!name || !*name) return top;  // list element
    if (!top->is_object()) return nullptr;
    auto it = top->find(name);
    return it == top->end() ? nullptr : &*it;
}

// Counts the problem and logs where it lies: with the path steps "wheels" and "[2]", a bad
// "radius" is named "wheels.[2].radius".
void JsonFieldReader::Mismatch(const char* name, const char* expected) {
    ++errors_;
    std::string where;
    for (auto& p : path_) where += p + ".";
    Log::Warning(document_ + ": field \"" + where + (name ? name : "") + "\" should be " + expected);
}

// Whole numbers count as flags, so 2 reads as true, but 1.0 is a float and is reported.
void JsonFieldReader::Field(const char* name, bool& value) {
    if (auto* j = Find(name)) {
        if (j->is_boolean()) value = j->get<bool>();
        else if (j->is_number_integer()) value = j->get<int64_t>() != 0;
        else Mismatch(name, "true or false");
    }
}

void JsonFieldReader::Field(const char* name, int32_t& value) {
    constexpr double kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
    if (auto* j = Find(name)) {
        // A number out of range keeps the value instead of wrapping (or, from a
        // fraction, being undefined).
        if (j->is_number_unsigned()) {
            // The integer test below is also true for unsigned numbers, so these go first: a huge
            // one read as int64 could wrap into range.
            if (j->get<uint64_t>() <= static_cast<uint64_t>(kMax)) value = static_cast<int32_t>(j->get<uint64_t>());
            else Mismatch(name, "a whole number in range");
        } else if (j->is_number_integer()) {
            const int64_t v = j->get<int64_t>();
            if (v >= kMin && v <= kMax) value = static_cast<int32_t>(v);
            else Mismatch(name, "a whole number in range");
        } else if (j->is_number_float()) {
            // Truncating before the check lets 2147483647.9 through as 2147483647, while
            // 2147483648.0 is reported. NaN fails the comparisons and is reported too.
            const double v = std::trunc(j->get<double>());
            if (v >= kMin && v <= kMax) value = static_cast<int32_t>(v);
            else Mismatch(name, "a whole number in range");
        } else if (j->is_boolean()) value = j->get<bool>() ? 1 : 0;
        else Mismatch(name, "a whole number");
    }
}

void JsonFieldReader::Field(const char* name, int64_t& value) {
    if (auto* j = Find(name)) {
        // Caught first because such a value would pass the integer test and wrap. Floats, even
        // 3.0, are reported here, unlike for int32.
        if (j->is_number_unsigned() && j->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            Mismatch(name, "a whole number in range");
        else if (j->is_number_integer()) value = j->get<int64_t>();
        else Mismatch(name, "a whole number");
    }
}

void JsonFieldReader::Field(const char* name, float& value) {
    if (auto* j = Find(name)) {
        if (j->is_number()) value = j->get<float>();
        else Mismatch(name, "a number");
    }
}

void JsonFieldReader::Field(const char* name, double& value) {
    if (auto* j = Find(name)) {
        if (j->is_number()) value = j->get<double>();
        else Mismatch(name, "a number");
    }
}

void JsonFieldReader::Field(const char* name, std::string& value) {
    if (auto* j = Find(name)) {
        if (j->is_string()) value = j->get<std::string>();
        else if (j->is_null()) value.clear();
        else Mismatch(name, "a text");
    }
}

// Takes a list of one to N numbers, an object with named components or, for N == 4, a colour text.
// A list of [5] sets just the first component.
template <int N, class V>
void JsonFieldReader::ReadVector(const char* name, V& value) {
    auto* j = Find(name);
    if (!j) return;
    if (j->is_array() && j->size() >= 1 && j->size() <= static_cast<size_t>(N)) {
        for (size_t i = 0; i < j->size(); ++i) {
            if (!(*j)[i].is_number()) { Mismatch(name, "a list of numbers"); return; }
            value[static_cast<int>(i)] = (*j)[i].get<float>();
        }
    } else if (j->is_object()) {
        static const char* keys[] = {"x", "y", "z", "w"};
        static const char* colour[] = {"r", "g", "b", "a"};
        for (int i = 0; i < N; ++i) {
            // The axis letter wins over the colour letter. A component with a number under neither
            // keeps its value, without a warning.
            if (auto it = j->find(keys[i]); it != j->end() && it->is_number()) value[i] = it->get<float>();
            else if (auto c = j->find(colour[i]); c != j->end() && c->is_number()) value[i] = c->get<float>();
        }
    } else if (N == 4 && j->is_string()) {
        // Colours may be written "#rrggbb" or "#rrggbbaa".
        std::string s = j->get<std::string>();
        if (s.size() >= 7 && s[0] == '#') {
            // Scales a pair of hex digits from 0..255 to 0..1: "#ff8000" gives 1.0, about 0.502
            // and 0.0, with alpha 1.0.
            auto hex = [&](size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0f; };
            try {
                value[0] = hex(1);
                value[1] = hex(3);
                value[2] = hex(5);
                value[3] = s.size() >= 9 ? hex(7) : 1.0f;
            } catch (...) {
                Mismatch(name, "a colour");
            }
        } else {
            Mismatch(name, "a colour");
        }
    } else {
        Mismatch(name, "a vector");
    }
}

void JsonFieldReader::Field(const char* name, glm::vec2& value) { ReadVector<2>(name, value); }
void JsonFieldReader::Field(const char* name, glm::vec3& value) { ReadVector<3>(name, value); }
void JsonFieldReader::Field(const char* name, glm::vec4& value) { ReadVector<4>(name, value); }

void JsonFieldReader::RefField(const char* name, RefBase& ref, Resolver resolve) {
    if (auto* j = Find(name)) {
        // The queue holds the handle's address, so the handle must not move before the caller has
        // resolved it.
        if (j->is_string()) refs_.push_back({&ref, j->get<std::string>(), std::move(resolve)});
        else if (j->is_null()) ref.reset();
        else Mismatch(name, "an object path");
    }
}

void JsonFieldReader::AssetField(const char* name, std::string& path) {
    if (auto* j = Find(name)) {
        if (j->is_string()) path = j->get<std::string>();
        else if (j->is_null()) path.clear();
        else Mismatch(name, "a content path");
    }
}

// Pushes only on success, so EndObject may be called only after a true result.
bool JsonFieldReader::BeginObject(const char* name) {
    auto* j = Find(name);
    if (!j) return false;
    if (!j->is_object()) {
        Mismatch(name, "an object");
        return false;
    }
    stack_.push_back(j);
    path_.push_back(name ? name : "");
    return true;
}

void JsonFieldReader::EndObject() {
    stack_.pop_back();
    path_.pop_back();
}

// Pushes an entry in every case, unlike BeginObject, so EndArray must always follow. Without a
// usable list it returns currentSize, and the null entry leaves the existing elements as they are.
size_t JsonFieldReader::BeginArray(const char* name, size_t currentSize) {
    auto* j = Find(name);
    if (j && !j->is_array()) {
        Mismatch(name, "a list");
        j = nullptr;
    }
    stack_.push_back(j);
    path_.push_back(name ? name : "");
    return j ? j->size() : currentSize;
}

void JsonFieldReader::BeginElement(size_t index) {
    const nlohmann::json* arr = stack_.back();
    stack_.push_back(arr && index < arr->size() ? &(*arr)[index] : nullptr);
    // Appended piecewise: GCC 12 at -O3 warns falsely (stringop-overflow) on "[" + std::to_string(i).
    std::string step = std::to_string(index);
    step.insert(step.begin(), '[');
    step.push_back(']');
    path_.push_back(std::move(step));
}

void JsonFieldReader::EndElement() {
    stack_.pop_back();
    path_.pop_back();
}

void JsonFieldReader::EndArray() {
    stack_.pop_back();
    path_.pop_back();
}

}  // namespace qe
