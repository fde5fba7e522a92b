/*
 * Finds driver looks in the content store by path prefix plus identifier. Load refuses an empty
 * identifier, which would leave just the prefix, and LoadAll skips entries that fail to load.
 */
#include "game/vehicles/DriverStyle.h"

#include "game/core/ContentField.h"

namespace qx {

std::shared_ptr<DriverStyle> DriverStyle::Load(const std::string& identifier) {
    const std::string path = std::string(Path) + identifier;
    if (identifier.empty() || !qe::ContentStore::Exists(path)) return nullptr;
    return LoadContent<DriverStyle>(path);
}

std::vector<std::shared_ptr<DriverStyle>> DriverStyle::LoadAll() {
    std::vector<std::shared_ptr<DriverStyle>> out;
    for (const std::string& path : qe::ContentStore::List(Path))
        if (auto style = LoadContent<DriverStyle>(path)) out.push_back(std::move(style));
    return out;
}

}  // namespace qx
