/*
 * Holds one program-wide resolver in a function-local static, built on first use; an empty path or
 * an unset resolver yields a default sprite.
 */
#include "engine/ui/UiSprite.h"

namespace qe {
namespace {
UiSprite::Resolver& TheResolver() {
    static UiSprite::Resolver r;
    return r;
}
}  // namespace

void UiSprite::SetResolver(Resolver resolver) { TheResolver() = std::move(resolver); }

UiSprite UiSprite::Resolve(const std::string& path) {
    if (path.empty() || !TheResolver()) return {};
    return TheResolver()(path);
}

}  // namespace qe
