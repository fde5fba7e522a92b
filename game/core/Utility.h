#pragma once
#include <cxxabi.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/JsonFieldReader.h"
#include "engine/core/Log.h"
#include "engine/core/Format.h"
#include "game/core/IOException.h"
#include "game/core/JsonFieldWriter.h"
#include "game/core/NrbfGraph.h"

namespace qx {

// Data paths, guarded file operations and object-graph files.
//
// Object-graph files written by the game (the cached remote configuration,
// ghost metadata) are JSON documents
//     {"type": "<record type name>", "value": { ...the record's fields... }}
// replaced atomically (temporary file, flush, rename). A record type takes
// part by listing its fields in `void Fields(qe::FieldVisitor&)`, or by
// providing nlohmann's `to_json` / `from_json` pair. The type name is
// `T::StaticTypeName()` when the type has one, else its C++ name without
// the "qx::" prefix.
//
// Reading also understands the old save's MS-NRBF streams for types with a
// `static std::optional<T> FromNrbf(const NrbfGraph&, std::string*)`.
//
// A file that is cut off or otherwise not a valid object graph reads as
// none with the warning "Failed to deserialize {0} from {1}".
class Utility {
public:
    // Object-graph files larger than this are refused as not ours.
    static constexpr size_t MaxObjectFileSize = 16u << 20;

    // The app's private persistent data folder.
    static std::filesystem::path dataPath();
    static std::filesystem::path DataFilePath(const std::string& filename);

    // Runs a file operation. A storage failure (IOException, a file-system
    // error) is logged as an error; the void form then gives false, the
    // result-giving form none. Other failures pass through.
    template <class F>
    static auto IO(F&& operation) {
        using R = std::invoke_result_t<F>;
        if constexpr (std::is_void_v<R>) {
            try {
                operation();
                return true;
            } catch (const IOException& e) {
                LogStorageFailure(e.what());
            } catch (const std::filesystem::filesystem_error& e) {
                LogStorageFailure(e.what());
            }
            return false;
        } else {
            using O = std::optional<std::remove_cvref_t<R>>;
            try {
                return O(operation());
            } catch (const IOException& e) {
                LogStorageFailure(e.what());
            } catch (const std::filesystem::filesystem_error& e) {
                LogStorageFailure(e.what());
            }
            return O();
        }
    }

    template <class T>
    static bool WriteFile(const std::filesystem::path& path, const T& data) {
        return IO([&] {
            nlohmann::json doc = {{"type", TypeName<T>()}, {"value", ToJson(data)}};
            std::string text = doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
            // Never write what ReadFile would refuse; the previous file stays.
            if (text.size() > MaxObjectFileSize)
                throw IOException(qe::Format("Cannot write {0}: {1} bytes is more than an object-graph file holds",
                                             path.string(), text.size()));
            WriteBytes(path, text);
        });
    }
    template <class T>
    static bool WriteData(const std::string& filename, const T& data) {
        return WriteFile(DataFilePath(filename), data);
    }

    template <class T>
    static std::optional<T> ReadFile(const std::filesystem::path& path) {
        auto result = IO([&]() -> std::optional<T> {
            auto bytes = ReadBytes(path);
            if (!bytes) return std::nullopt;
            return Decode<T>(*bytes, path);
        });
        return result ? *result : std::nullopt;
    }
    template <class T>
    static std::optional<T> ReadData(const std::string& filename) {
        return ReadFile<T>(DataFilePath(filename));
    }

    // A duration in seconds as a short localized text ("3h 07m").
    static std::string formatTime(int64_t time);

    // Deletes the file under dataPath when it exists; true unless a storage
    // failure occurred.
    static bool DeleteData(const std::string& filename);

    // The name an object-graph file records for T.
    template <class T>
    static std::string TypeName() {
        if constexpr (requires { T::StaticTypeName(); }) {
            return T::StaticTypeName();
        } else {
            int status = 0;
            std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                                        std::free);
            std::string s = status == 0 && name ? name.get() : typeid(T).name();
            return s.rfind("qx::", 0) == 0 ? s.substr(4) : s;
        }
    }

    // Building blocks, public for tests and tools.
    static void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
    // None when the file does not exist; throws IOException when it cannot be read.
    static std::optional<std::vector<uint8_t>> ReadBytes(const std::filesystem::path& path);
    static void LogDeserializeFailure(const std::string& type, const std::filesystem::path& path,
                                      const std::string& reason);
    static std::optional<NrbfGraph> ParseNrbf(std::span<const uint8_t> bytes, std::string* error);

private:
    static void LogStorageFailure(const std::string& what);

    template <class T>
    static nlohmann::json ToJson(const T& data) {
        if constexpr (qe::HasFields<T>) {
            T copy = data;
            JsonFieldWriter writer;
            copy.Fields(writer);
            return writer.result();
        } else {
            return nlohmann::json(data);
        }
    }

    template <class T>
    static std::optional<T> Decode(const std::vector<uint8_t>& bytes, const std::filesystem::path& path) {
        const std::string type = TypeName<T>();
        if constexpr (requires(const NrbfGraph& g, std::string* e) { T::FromNrbf(g, e); }) {
            if (!bytes.empty() && bytes[0] == 0) {
                std::string error;
                auto graph = ParseNrbf(bytes, &error);
                if (!graph) {
                    LogDeserializeFailure(type, path, error);
                    return std::nullopt;
                }
                auto value = T::FromNrbf(*graph, &error);
                if (!value) qe::Log::Warning(qe::Format("{0} holds no {1}: {2}", path.string(), type, error));
                return value;
            }
        }
        if constexpr (qe::HasFields<T> || requires(const nlohmann::json& j) { j.get<T>(); }) {
            nlohmann::json doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
            if (doc.is_discarded() || !doc.is_object() || !doc.contains("type") || !doc["type"].is_string() ||
                !doc.contains("value")) {
                LogDeserializeFailure(type, path, "not an object-graph document");
                return std::nullopt;
            }
            if (doc["type"].get<std::string>() != type) {
                qe::Log::Warning(qe::Format("{0} holds a {1}, not a {2}", path.string(), doc["type"].get<std::string>(), type));
                return std::nullopt;
            }
            const nlohmann::json& value = doc["value"];
            if constexpr (qe::HasFields<T>) {
                if (!value.is_object()) {
                    LogDeserializeFailure(type, path, "the value is not an object");
                    return std::nullopt;
                }
                T out{};
                qe::JsonFieldReader reader(value, path.string());
                out.Fields(reader);
                if (reader.errors() > 0) {
                    LogDeserializeFailure(type, path, "fields of the wrong type");
                    return std::nullopt;
                }
                return out;
            } else {
                try {
                    return value.get<T>();
                } catch (const nlohmann::json::exception& e) {
                    LogDeserializeFailure(type, path, e.what());
                    return std::nullopt;
                }
            }
        } else {
            LogDeserializeFailure(type, path, "not an MS-NRBF stream");
            return std::nullopt;
        }
    }
};

}  // namespace qx
