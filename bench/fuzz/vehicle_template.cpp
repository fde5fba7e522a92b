// Fuzzes templates (vehicle templates and every other prefab): the JSON
// document is built through the component registry and the field reader as
// the content store builds a template, then a copy is made and runs a few
// frames in a fresh engine, as the game does with a vehicle.
#include <memory>

#include <nlohmann/json.hpp>

#include "bench/fuzz/FuzzSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectDocument.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qxfuzz::Init();
    qe::Application::SetPlaying(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::json doc = nlohmann::json::parse(data, data + size, nullptr, false);
    // The content store's own check for a template document.
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("object")) return 0;
    auto engine = std::make_unique<qe::Engine>();
    qe::GameObject* prefab = qe::ObjectDocument::Build(doc["object"], "Fuzz/template", engine->prefabScene());
    if (!prefab) return 0;
    qe::GameObject* copy = qe::Instantiate(prefab);
    for (int frame = 0; frame < 3; ++frame) engine->Frame(1.0f / 60.0f);
    if (copy) qe::Destroy(copy);
    engine->Frame(1.0f / 60.0f);
    return 0;
}
