// Fuzzes how the client reads a server answer: the body as a JSON object and
// every typed reader on every key, nested objects included.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game/online/DictionaryExtension.h"
#include "game/online/WebRequestExtension.h"

namespace {

void ReadAll(const nlohmann::json& map, int depth) {
    using qx::DictionaryExtension;
    if (!map.is_object() || depth > 8) return;
    for (const auto& [key, value] : map.items()) {
        (void)DictionaryExtension::GetValue(map, key, nullptr);
        (void)DictionaryExtension::GetInt(map, key, 0);
        (void)DictionaryExtension::GetLong(map, key, 0);
        (void)DictionaryExtension::GetFloat(map, key, 0);
        (void)DictionaryExtension::GetBoolean(map, key, false);
        (void)DictionaryExtension::GetString(map, key, "");
        (void)DictionaryExtension::GetIntArray(map, key);
        (void)DictionaryExtension::GetStringArray(map, key);
        if (value.is_object()) ReadAll(value, depth + 1);
        if (value.is_array())
            for (const auto& e : value) ReadAll(e, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto answer = qx::WebRequestExtension::ParseObject(data, size);
    if (!answer) return 0;
    if (!answer->is_object()) std::abort();
    ReadAll(*answer, 0);
    return 0;
}
