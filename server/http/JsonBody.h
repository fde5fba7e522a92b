#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace httplib {
struct Request;
}

namespace qxs {

// A request's JSON object body with readers that refuse (400) a value of the
// wrong type instead of guessing; absent keys give the default.
class JsonBody {
public:
    // Parses the body: over `limit` bytes is 413; not JSON or not an object is
    // 400. An empty body reads as an empty object.
    static JsonBody Parse(const httplib::Request& request, size_t limit);
    explicit JsonBody(nlohmann::json value);

    bool Has(const char* key) const;
    std::string String(const char* key, const std::string& def = {}) const;
    std::string RequiredString(const char* key) const;
    int64_t Int(const char* key, int64_t def = 0) const;
    int64_t RequiredInt(const char* key) const;
    double Number(const char* key, double def = 0) const;
    bool Bool(const char* key, bool def = false) const;
    std::vector<int64_t> IntArray(const char* key) const;
    // A nested object (absent gives an empty one).
    JsonBody Object(const char* key) const;
    const nlohmann::json& json() const { return value_; }

private:
    const nlohmann::json* Find(const char* key) const;
    nlohmann::json value_;
};

}  // namespace qxs
