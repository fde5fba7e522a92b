/*
 * Holds the one provider the process uses: an unavailable one is made when none is set, and
 * replacing a provider destroys it, ending references to it.
 */
#include "engine/platform/GamesServices.h"

namespace qe {
namespace {
std::unique_ptr<GamesServices>& Provider() {
    static std::unique_ptr<GamesServices> p;
    return p;
}
}  // namespace

GamesServices& GamesServices::current() {
    if (!Provider()) Provider() = std::make_unique<UnavailableGamesServices>();
    return *Provider();
}

void GamesServices::SetCurrent(std::unique_ptr<GamesServices> provider) { Provider() = std::move(provider); }

}  // namespace qe
