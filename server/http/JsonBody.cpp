/*
 * Wraps a request body as a JSON object and reads typed values from it. Parse checks size and
 * shape once; after that the readers go through Find, so a JSON null counts as absent for them
 * too. A value of the wrong type refuses the request even where a default exists.
 */
#include "server/http/JsonBody.h"

#include <httplib.h>

#include <cmath>
#include <limits>

#include "server/http/HttpError.h"

namespace qxs {
namespace {
// Being noreturn lets Int end with this call and no return value.
[[noreturn]] void WrongType(const char* key, const char* expected) {
    throw HttpError(400, std::string("\"") + key + "\" must be " + expected);
}
}  // namespace

JsonBody JsonBody::Parse(const httplib::Request& request, size_t limit) {
    if (request.body.size() > limit) throw HttpError(413, "body too large");
    if (request.body.empty()) return JsonBody(nlohmann::json::object());
    // The last argument turns exceptions off: broken text comes back as a discarded value, which
    // becomes a 400 below.
    auto value = nlohmann::json::parse(request.body, nullptr, false);
    if (value.is_discarded()) throw HttpError(400, "the body is not JSON");
    if (!value.is_object()) throw HttpError(400, "the body must be a JSON object");
    return JsonBody(std::move(value));
}

JsonBody::JsonBody(nlohmann::json value) : value_(std::move(value)) {}

const nlohmann::json* JsonBody::Find(const char* key) const {
    auto it = value_.find(key);
    if (it == value_.end() || it->is_null()) return nullptr;
    return &*it;
}

bool JsonBody::Has(const char* key) const { return Find(key) != nullptr; }

std::string JsonBody::String(const char* key, const std::string& def) const {
    const auto* v = Find(key);
    if (!v) return def;
    if (!v->is_string()) WrongType(key, "a string");
    return v->get<std::string>();
}

// Only absence is refused: "" passes, so callers that need some text must check for it themselves.
std::string JsonBody::RequiredString(const char* key) const {
    if (!Find(key)) throw HttpError(400, std::string("\"") + key + "\" is missing");
    return String(key);
}

int64_t JsonBody::Int(const char* key, int64_t def) const {
    const auto* v = Find(key);
    if (!v) return def;
    if (v->is_number_integer()) return v->get<int64_t>();
    // A whole number written as 3.0 is still a whole number.
    if (v->is_number_float()) {
        double d = v->get<double>();
        // Below 9.0e15 a double still holds every whole number exactly (the limit is 2^53, about
        // 9.007e15). 3.0 gives 3; 3.5 and 1e16 are refused.
        if (std::isfinite(d) && d == std::floor(d) && std::abs(d) < 9.0e15) return static_cast<int64_t>(d);
    }
    WrongType(key, "an integer");
}

int64_t JsonBody::RequiredInt(const char* key) const {
    if (!Find(key)) throw HttpError(400, std::string("\"") + key + "\" is missing");
    return Int(key);
}

double JsonBody::Number(const char* key, double def) const {
    const auto* v = Find(key);
    if (!v) return def;
    if (!v->is_number()) WrongType(key, "a number");
    double d = v->get<double>();
    if (!std::isfinite(d)) WrongType(key, "a finite number");
    return d;
}

bool JsonBody::Bool(const char* key, bool def) const {
    const auto* v = Find(key);
    if (!v) return def;
    if (!v->is_boolean()) WrongType(key, "true or false");
    return v->get<bool>();
}

std::vector<int64_t> JsonBody::IntArray(const char* key) const {
    const auto* v = Find(key);
    if (!v) return {};
    if (!v->is_array()) WrongType(key, "an array of integers");
    std::vector<int64_t> out;
    for (auto& e : *v) {
        // Unlike Int, this refuses 3.0, and one bad element refuses the whole array.
        if (!e.is_number_integer()) WrongType(key, "an array of integers");
        out.push_back(e.get<int64_t>());
    }
    return out;
}

JsonBody JsonBody::Object(const char* key) const {
    const auto* v = Find(key);
    if (!v) return JsonBody(nlohmann::json::object());
    if (!v->is_object()) WrongType(key, "an object");
    // The nested value is copied, so the result stays usable after this body is gone.
    return JsonBody(*v);
}

}  // namespace qxs
