/*
 * Finds hats in the content store by path prefix plus identifier. Load returns null for an empty
 * or unknown identifier, and LoadAll leaves out entries that fail to load.
 */
#include "game/vehicles/Headgear.h"

#include "game/core/ContentField.h"

namespace qx {

std::shared_ptr<Headgear> Headgear::Load(const std::string& identifier) {
    const std::string path = std::string(Path) + identifier;
    if (identifier.empty() || !qe::ContentStore::Exists(path)) return nullptr;
    return LoadContent<Headgear>(path);
}

std::vector<std::shared_ptr<Headgear>> Headgear::LoadAll() {
    std::vector<std::shared_ptr<Headgear>> out;
    for (const std::string& path : qe::ContentStore::List(Path))
        if (auto item = LoadContent<Headgear>(path)) out.push_back(std::move(item));
    return out;
}

}  // namespace qx
