/*
 * Gives static access to the ghost cache without adding state of its own: each method passes its
 * arguments to the GhostManagerImpl behind the inherited instance() and hands back its answer
 * unchanged.
 */
#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "game/core/ManagerWrapper.h"
#include "game/ghosts/GhostManagerImpl.h"

namespace qx {

// Static facade of the ghost cache; every call goes to the one manager,
// created on first use.
class GhostManager : public ManagerWrapper<GhostManagerImpl, GhostManagerImpl> {
public:
    GhostManager() = delete;

    static void CheckCache() { instance()->CheckCache(); }
    static std::optional<GhostMetadata> FindPersonalBest(const std::string& level) {
        return instance()->FindPersonalBest(level);
    }
    static std::optional<GhostMetadata> GetMetadata(const qe::Guid& ride) { return instance()->GetMetadata(ride); }
    static std::shared_ptr<GhostFile> GetGhost(const qe::Guid& ride) { return instance()->GetGhost(ride); }
    static bool AddGhost(const GhostMetadata& metadata, const GhostFile& file) {
        return instance()->AddGhost(metadata, file);
    }
    // The callback can run before this returns, as it does when the ghost is already cached or the
    // metadata has no url; otherwise it follows the download.
    static void AddMetadata(const GhostMetadata& metadata, std::function<void()> callback = nullptr) {
        instance()->AddMetadata(metadata, std::move(callback));
    }
};

}  // namespace qx
