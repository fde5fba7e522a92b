/*
 * Keeps a list of effects per camera and runs the camera's picture through them. Render points the
 * camera at an off-screen picture, lets the RenderSystem draw it, restores the target and then
 * passes the result from effect to effect. Entries live in one vector that effects may change
 * while they draw, so entries are looked up again by camera instead of being held across those
 * calls.
 */
#include "engine/render/PostProcess.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"

namespace qe {
namespace {

struct Entry {
    const Camera* camera;
    std::vector<ImageEffect*> effects;
    std::shared_ptr<RenderTexture> pictures[2];  // the camera's picture and, with several effects, a second for ping-pong
    // Set while Render works on this camera. It makes a nested Render return false, and makes
    // Remove leave an emptied entry for Render to erase at its end.
    bool drawing = false;
};

std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}
int g_made = 0;

Entry* Find(const Camera* camera) {
    for (Entry& e : Entries())
        if (e.camera == camera) return &e;
    return nullptr;
}

// Reuses the picture while its size matches, otherwise replaces it. g_made therefore counts
// resizes too.
RenderTexture& Picture(std::shared_ptr<RenderTexture>& slot, int w, int h) {
    if (!slot || slot->width() != w || slot->height() != h) {
        slot = std::make_shared<RenderTexture>(w, h);
        ++g_made;
    }
    return *slot;
}

}  // namespace

void PostProcess::Add(Camera* camera, ImageEffect* effect) {
    if (!camera || !effect) return;
    Entry* e = Find(camera);
    if (!e) e = &Entries().emplace_back(Entry{camera, {}, {}, false});
    // An effect added twice runs once and keeps its first place in the order.
    if (std::find(e->effects.begin(), e->effects.end(), effect) == e->effects.end()) e->effects.push_back(effect);
}

void PostProcess::Remove(Camera* camera, ImageEffect* effect) {
    Entry* e = Find(camera);
    if (!e) return;
    std::erase(e->effects, effect);
    // The last effect gone takes the pictures with it.
    if (e->effects.empty() && !e->drawing)
        std::erase_if(Entries(), [&](const Entry& x) { return x.camera == camera; });
}

bool PostProcess::HasEffects(const Camera* camera) {
    const Entry* e = Find(camera);
    return e && !e->effects.empty();
}

int PostProcess::picturesMade() { return g_made; }

bool PostProcess::Render(RenderSystem& render, Camera& camera) {
    Entry* e = Find(&camera);
    if (!e || e->effects.empty() || e->drawing) return false;
    std::shared_ptr<RenderTexture> target = camera.targetTexture;
    int w = target ? target->width() : render.window().drawableWidth();
    int h = target ? target->height() : render.window().drawableHeight();
    // Clamped to one pixel, since a window or target may report a zero size.
    RenderTexture& picture = Picture(e->pictures[0], std::max(1, w), std::max(1, h));

    // The camera draws as usual, only into the picture (same size, so the
    // same rectangle).
    e->drawing = true;
    camera.targetTexture = e->pictures[0];
    render.RenderCamera(camera);
    camera.targetTexture = target;

    // Effects may remove themselves while drawing: walk a copy.
    std::vector<ImageEffect*> effects = e->effects;
    glm::vec4 r = camera.pixelRect();
    glEnable(GL_SCISSOR_TEST);
    // Confines the effects to the camera's rectangle, so the rest of the target stays as it was.
    // Sizes are rounded to the nearest pixel and are at least 1.
    glScissor(static_cast<GLint>(r.x), static_cast<GLint>(r.y), std::max(1, static_cast<GLsizei>(r.z + 0.5f)),
              std::max(1, static_cast<GLsizei>(r.w + 0.5f)));
    RenderTexture* source = &picture;
    for (size_t i = 0; i < effects.size(); ++i) {
        bool last = i + 1 == effects.size();
        // Null when the camera has no target texture.
        RenderTexture* destination = target.get();
        if (!last) {
            Entry* cur = Find(&camera);  // an effect may have added cameras meanwhile
            if (!cur) break;
            // Writes to whichever picture is not being read. With three effects the path is
            // pictures[0], pictures[1], pictures[0], target. Asking for the size of `picture`
            // keeps pictures[0] from being replaced while that reference is in use.
            destination = &Picture(cur->pictures[source == &picture ? 1 : 0], picture.width(), picture.height());
        }
        effects[i]->OnRenderImage(render, *source, destination);
        source = destination;
    }
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The entry may have moved or gone during the effects, so the earlier pointer is not reused.
    e = Find(&camera);
    if (e) {
        e->drawing = false;
        if (e->effects.empty()) std::erase_if(Entries(), [&](const Entry& x) { return x.camera == &camera; });
    }
    return true;
}

}  // namespace qe
