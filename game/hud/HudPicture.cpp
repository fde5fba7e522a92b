/*
 * Renders a camera into pixels and wraps pixels as a texture, a UI sprite or a PNG file. Capture
 * returns null without a render system that has graphics, or when the read-back is empty, so its
 * result needs a check such as IsEmpty before SpriteOf or WritePng, which take a reference.
 */
#include "game/hud/HudPicture.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/FileUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/Bitmap.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace qx {

std::shared_ptr<qe::Texture> HudPicture::Capture(qe::Camera& camera) {
    auto* engine = qe::Engine::current();
    auto* render = engine ? engine->FindSubsystem<qe::RenderSystem>() : nullptr;
    if (!render || !render->hasGraphics()) return nullptr;
    // A camera that brings its own target keeps it afterwards, and that target's size becomes the
    // picture's size.
    bool made = !camera.targetTexture;
    if (made) camera.targetTexture = std::make_shared<qe::RenderTexture>(600, 500);
    render->RenderCamera(camera);
    qe::Bitmap pixels = camera.targetTexture->ReadPixels();
    // A target made here is drawn for this picture only: its colour and depth
    // buffers go now rather than sit beside the picture's own copy.
    if (made) camera.targetTexture.reset();
    if (pixels.empty()) return nullptr;
    // The picture is shared as a plain RGB image.
    for (size_t i = 3; i < pixels.pixels().size(); i += 4) pixels.pixels()[i] = 255;
    return std::make_shared<qe::Texture>(std::move(pixels), "picture");
}

// lo and hi are written only once a renderer reports bounds; on false they still hold what the
// caller put there.
bool HudPicture::Bounds(qe::GameObject* root, glm::vec3& lo, glm::vec3& hi) {
    if (!root) return false;
    bool any = false;
    for (qe::Renderer* r : root->GetComponentsInChildren<qe::Renderer>()) {
        glm::vec3 a, b;
        if (!r->WorldBounds(a, b)) continue;
        // The first box is taken as it is, since lo and hi may be uninitialised; later ones widen
        // it, so x ranges 0..2 and 5..6 give 0..6.
        lo = any ? glm::min(lo, a) : a;
        hi = any ? glm::max(hi, b) : b;
        any = true;
    }
    return any;
}

qe::UiSprite HudPicture::SpriteOf(const qe::Texture& texture) {
    qe::UiSprite sprite;
    sprite.texture = texture.id();
    sprite.size = {static_cast<float>(texture.width()), static_cast<float>(texture.height())};
    return sprite;
}

bool HudPicture::IsEmpty(const std::shared_ptr<qe::Texture>& texture) { return !texture || texture->image().empty(); }

bool HudPicture::WritePng(const qe::Texture& texture, const std::filesystem::path& path) {
    auto bytes = texture.image().EncodePng();
    // An empty encoding counts as failure and stops before the path is touched.
    return !bytes.empty() && qe::WriteFileAtomic(path, bytes);
}

std::shared_ptr<qe::Texture> HudPicture::Solid(int width, int height, unsigned char r, unsigned char g, unsigned char b) {
    return std::make_shared<qe::Texture>(qe::Bitmap(width, height, {r, g, b, 255}), "solid");
}

}  // namespace qx
