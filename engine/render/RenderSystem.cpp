/*
 * Draws each frame with OpenGL. Render() shows any held frame, puts the active cameras in order,
 * runs RenderCamera for each, then DrawOverlay, and reads the picture back if asked. RenderCamera
 * makes the shadow map first, then clears, culls, sorts and draws. Meshes are drawn directly,
 * while sprites, text and particles gather in batch_ until a change of material or texture makes
 * FlushBatch draw them. batchMaterial_ and batchTexture_ describe the quads waiting in batch_, so
 * flush before changing them. UseMaterial sets the GL state for both paths and leaves it set, so
 * later steps must not assume defaults.
 */
#include "engine/render/RenderSystem.h"

#include <SDL.h>

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/GL.h"
#include "engine/render/GpuContext.h"
#include "engine/render/Material.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcess.h"
#include "engine/render/Projector.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/VisibilitySystem.h"

namespace qe {
namespace {
// Lets the plain function given to Screen reach the live system. The constructor sets it and the
// destructor clears it, but only if it still points to that object.
RenderSystem* g_system = nullptr;

// Clamps first, because converting an out-of-range float to uint8_t is undefined, then adds a half
// so that the cut to an integer rounds: 0.5 becomes 127.5 + 0.5 = 128, and 1.0 becomes 255.
glm::u8vec4 ToBytes(const glm::vec4& c) {
    glm::vec4 v = glm::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f;
    return {static_cast<uint8_t>(v.r), static_cast<uint8_t>(v.g), static_cast<uint8_t>(v.b), static_cast<uint8_t>(v.a)};
}

void ApplyBlend(BlendMode b) {
    switch (b) {
    case BlendMode::Off: glDisable(GL_BLEND); return;
    case BlendMode::Alpha:
        glEnable(GL_BLEND);
        // Alpha has its own factors so that a render target gathers coverage: alpha 0.5 over an
        // empty target leaves 0.5, where the colour factors would leave 0.5 * 0.5 = 0.25.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        return;
    case BlendMode::Premultiplied:
        glEnable(GL_BLEND);
        // The colour already carries its alpha, so the source is not scaled a second time.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        return;
    case BlendMode::Additive:
        glEnable(GL_BLEND);
        // What is already there is kept whole, so this can only brighten; a source with alpha 0
        // adds nothing.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        return;
    case BlendMode::Multiply:
        glEnable(GL_BLEND);
        // The result is source times destination: 0.5 over 0.8 gives 0.4, and white leaves the
        // picture as it is.
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
        return;
    }
}

// Does nothing when no render system is alive.
void FullScreenToggle(bool on) {
    if (g_system) g_system->window().SetFullScreen(on);
}
}  // namespace

// One entry in a camera's sorted draw list. A mesh gives one per submesh, the other kinds one per
// renderer. The pointers are borrowed and hold only while RenderCamera runs.
struct RenderSystem::Item {
    int queue;
    int order;
    // Distance along the camera's forward axis to the middle of the renderer's bounds, not the
    // straight-line distance. The submeshes of one mesh share it.
    float depth;
    const Material* material;
    Renderer* renderer;
    size_t subMesh;
    // Serves only to sort equal textures next to each other; null for meshes. The draw loop
    // fetches the owning pointer again.
    const Texture* texture;
};

// Text measuring is registered before the first early return, so it is available with rendering
// switched off as well. A failed start leaves a usable object with a closed window, on which
// Render, RenderCamera and Blit return early.
RenderSystem::RenderSystem() {
    g_system = this;
    TextMeasurer::SetCurrent(&text_);
    Engine::Get().GetSubsystem<VisibilitySystem>();
    const LaunchOptions& o = LaunchOptions::current();
    if (o.noRender) {
        error_ = "rendering is switched off";
        return;
    }
    Window::Options wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.fullscreen = o.fullscreen;
    wo.headless = o.headless;
    // A frame-rate cap given at launch replaces the display's pacing.
    wo.vsync = QualitySettings::vSyncCount() > 0 && o.fps < 0;
    // The window comes before the materials and the GL calls below, which need its context.
    if (!window_.Open(wo, error_)) {
        Log::Error("No rendering: " + error_);
        return;
    }
    Screen::SetFullScreenHandler(&FullScreenToggle);
    Input::OpenDevices();
    // The input layer reads the event queue at the start of each frame and
    // hands the window its events.
    input_ = &Engine::Get().GetSubsystem<InputSystem>();
    // The hook captures this, so the destructor has to take it away before the object is gone.
    input_->SetWindowEventHook([this](const void* e) { return HandleWindowEvent(e); });
    uiMaterial_ = Material::Create("UI/Default");
    uiSolidMaterial_ = Material::Create("UI/Solid");
    // The starting state only; UseMaterial sets the winding again for each shader that culls, to
    // suit mirrored models.
    glFrontFace(GL_CW);  // front faces wind clockwise on screen
    Log::Info(std::string("Renderer: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", " +
              std::to_string(window_.drawableWidth()) + "x" + std::to_string(window_.drawableHeight()));
}

// Takes back the pointers to this object that the constructor handed out, then closes the window.
// The measurer is cleared only if it is still this one, so a successor's registration survives.
RenderSystem::~RenderSystem() {
    if (TextMeasurer::current() == &text_) TextMeasurer::SetCurrent(nullptr);
    Screen::SetFullScreenHandler(nullptr);
    if (g_system == this) g_system = nullptr;
    // The input layer is torn down after the renderer (it runs earlier in the frame).
    if (input_) input_->SetWindowEventHook(nullptr);
    window_.Close();
}

// The pointer must be to an SDL_Event. Returns true when the event is dealt with here and false
// when it is left to the caller, as for ordinary keys.
bool RenderSystem::HandleWindowEvent(const void* event) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(event);
    switch (e.type) {
    case SDL_QUIT: Engine::Get().Quit(); return true;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
            window_.RefreshSize();
        else if (e.window.event == SDL_WINDOWEVENT_CLOSE) Engine::Get().Quit();
        // A minimised window is a game sent to the background.
        else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) Engine::Get().SetApplicationPaused(true);
        else if (e.window.event == SDL_WINDOWEVENT_RESTORED) Engine::Get().SetApplicationPaused(false);
        // Window events that match none of the cases above count as handled too.
        return true;
    case SDL_APP_WILLENTERBACKGROUND: Engine::Get().SetApplicationPaused(true); return true;
    case SDL_APP_DIDENTERFOREGROUND: Engine::Get().SetApplicationPaused(false); return true;
    // Key repeats are let through as ordinary keys; otherwise holding F11 would flip the mode back
    // and forth.
    case SDL_KEYDOWN:
        // Alt+Enter and F11 switch full screen.
        if (!e.key.repeat &&
            (e.key.keysym.sym == SDLK_F11 || (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))) {
            window_.SetFullScreen(!window_.fullScreen());
            return true;
        }
        return false;
    default: return false;
    }
}

// Makes the material's shader current with its blend, depth and cull state, then its uniforms and
// textures. mainTex, if given, stands in for the material's own main texture. False means that
// neither the shader nor the error shader could be used, and the caller must not draw. Nothing is
// put back afterwards: the state lasts until the next call.
bool RenderSystem::UseMaterial(const Material& m, const std::shared_ptr<Texture>& mainTex, const glm::mat4& model,
                               const glm::mat4& vp, bool flipWinding) {
    Shader* s = m.shader().get();
    // The shadowed variant is asked for only when this camera has a shadow map and the mesh being
    // drawn receives; RenderCamera sets receiving_ just around its call.
    if (!s->Use(shadowsActive_ && receiving_)) {
        // From here on s is the error shader, so the blend, depth and cull settings below are its
        // own and not those of the shader that failed.
        s = Shader::Error().get();
        if (!s->Use()) return false;
    }
    ApplyBlend(s->blend());
    // glClear obeys the depth mask as well, which is why the passes that clear depth switch the
    // mask on first.
    glDepthMask(s->zWrite() ? GL_TRUE : GL_FALSE);
    if (s->zTest()) {
        glEnable(GL_DEPTH_TEST);
        // Equal depths pass, so quads lying in one plane cover each other in the order they are
        // drawn.
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    if (s->cull() == CullMode::Back) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // A mirrored model turns its triangles' winding round. Without the switch, culling would
        // drop its front faces and show the insides.
        glFrontFace(flipWinding ? GL_CCW : GL_CW);
    } else {
        glDisable(GL_CULL_FACE);
    }
    int loc;
    // A negative location means the shader has no such uniform, so each value is sent only where
    // it is used.
    if ((loc = s->UniformLocation("u_MatrixVP")) >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(vp));
    if ((loc = s->UniformLocation("u_ObjectToWorld")) >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(model));
    if ((loc = s->UniformLocation("u_LightDir")) >= 0) glUniform3fv(loc, 1, glm::value_ptr(lightDirection));
    if ((loc = s->UniformLocation("u_LightColor")) >= 0) glUniform4fv(loc, 1, glm::value_ptr(lightColor));
    if ((loc = s->UniformLocation("u_Ambient")) >= 0) glUniform4fv(loc, 1, glm::value_ptr(ambientLight));
    if ((loc = s->UniformLocation("u_Time")) >= 0) glUniform1f(loc, Time::time());
    // Material values come after the built-in ones, so a material that names one of those uniforms
    // overrides it.
    for (auto& [n, v] : m.floats())
        if ((loc = s->UniformLocation(n)) >= 0) glUniform1f(loc, v);
    for (auto& [n, v] : m.vectors())
        if ((loc = s->UniformLocation(n)) >= 0) glUniform4fv(loc, 1, glm::value_ptr(v));
    // A program keeps its uniforms between uses, so without this a material with no _Color would
    // be tinted by whichever one used the shader before.
    if (!m.vectors().count("_Color") && (loc = s->UniformLocation("_Color")) >= 0) glUniform4f(loc, 1, 1, 1, 1);
    int unit = 0;
    // The shadow map takes the first unit when the shader samples it, which moves _MainTex to unit
    // 1; otherwise _MainTex gets unit 0.
    if (s->UniformLocation("u_ShadowMap") >= 0) BindShadowMap(*s, unit++);
    // A unit is used up only by a sampler the shader has. A texture that is null or fails to bind
    // is replaced by white, so the sampler does not read what an earlier draw left on the unit.
    auto bindTex = [&](const std::string& name, Texture* t) {
        int l = s->UniformLocation(name);
        if (l < 0) return;
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        if (!t || !t->Bind()) Texture::White()->Bind();
        glUniform1i(l, unit);
        ++unit;
    };
    Texture* main = mainTex ? mainTex.get() : m.mainTexture().get();
    bindTex("_MainTex", main);
    for (auto& [n, t] : m.textures())
        if (n != "_MainTex") bindTex(n, t.get());
    // Later texture work, such as making the shadow map, binds to whichever unit is active, so
    // unit 0 is made active again.
    glActiveTexture(GL_TEXTURE0);
    return true;
}

// Draws the gathered quads with batchMaterial_ and batchTexture_. Their corners are already in the
// space vp expects, hence the identity model matrix. With no quads or no material it does nothing,
// so it can be called freely before a change of state.
void RenderSystem::FlushBatch(const glm::mat4& vp) {
    if (batch_.empty() || !batchMaterial_) return;
    stats_.batchedQuads += static_cast<int>(batch_.quadCount());
    if (UseMaterial(*batchMaterial_, batchTexture_, glm::mat4(1.0f), vp)) {
        size_t quads = batch_.quadCount();
        // Rounds up to count the draws a large batch is split into: if kMaxQuads were 1000, 2500
        // quads would give (2500 + 999) / 1000 = 3.
        if (batch_.Flush()) stats_.drawCalls += static_cast<int>((quads + QuadBatch::kMaxQuads - 1) / QuadBatch::kMaxQuads);
    } else {
        // Flushed all the same, so that these quads do not turn up under the next material.
        batch_.Flush();
    }
}

// Draws one frame. The order matters: the glyph atlas starts its frame before any text is built,
// the cameras draw before the overlay that lies on top of them, and the capture reads the back
// buffer before it is swapped.
void RenderSystem::Render() {
    if (!window_.isOpen()) {
        // Lists submitted while there is no window are dropped, or they would pile up frame after
        // frame.
        DrawListQueue::Clear();
        return;
    }
    stats_ = {};
    // The last frame, flushed to the driver when it was drawn, is shown now:
    // its pixels were filled in while this frame's input, physics and scripts ran.
    if (presentPending_) {
        presentPending_ = false;
        window_.Swap();
    }
    // Before any camera: world text takes its glyphs from the atlas too.
    text_.atlas().BeginFrame();
    // Any cap given at launch, 0 included, turns the wait for the display off; a negative fps
    // means none was given and the quality setting decides.
    int vs = LaunchOptions::current().fps >= 0 ? 0 : QualitySettings::vSyncCount();
    // The driver is asked only when the value changes; vsync_ remembers the last one applied.
    // Headless runs leave it alone.
    if (vs != vsync_ && !LaunchOptions::current().headless) {
        window_.SetVSync(vs > 0);
        vsync_ = vs;
    }
    window_.RefreshSize();

    std::vector<Camera*> cams;
    for (Camera* c : Camera::allCameras())
        if (c->isActiveAndEnabled()) cams.push_back(c);
    // Cameras that draw into textures go first, so the screen cameras can show this frame's
    // result. Within each group the lower depth is drawn first, and equal depths keep the order of
    // allCameras().
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) {
        if ((a->targetTexture != nullptr) != (b->targetTexture != nullptr)) return a->targetTexture != nullptr;
        return a->depth < b->depth;
    });
    // The screen is cleared to black unless a camera clears all of it anyway.
    bool covered = std::any_of(cams.begin(), cams.end(), [](Camera* c) {
        // Only a camera over the full viewport that clears colour counts. One with half the width,
        // or one that clears depth alone, would leave old pixels showing.
        return !c->targetTexture && c->rect == glm::vec4(0, 0, 1, 1) &&
               (c->clearFlags == CameraClearFlags::SolidColor || c->clearFlags == CameraClearFlags::Skybox);
    });
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, window_.drawableWidth(), window_.drawableHeight());
    if (!covered) {
        // The last material of the previous frame may have left depth writes off, and then the
        // depth clear would do nothing.
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    for (Camera* c : cams) RenderCamera(*c);
    DrawOverlay();
    DrawListQueue::Clear();

    // capture_ asks for the next frame drawn and is spent by it; captureFrame_ names one frame by
    // number, with a negative value for none.
    bool capture = capture_ || (captureFrame_ >= 0 && Time::frameCount() == captureFrame_);
    if (capture) {
        capture_ = false;
        int w = window_.drawableWidth(), h = window_.drawableHeight();
        Bitmap img(w, h);
        // Read before the swap, since the back buffer's contents are undefined after it.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels().data());
        // glReadPixels delivers the bottom row first, so the rows are turned over.
        img.FlipVertically();
        for (size_t i = 3; i < img.pixels().size(); i += 4) img.pixels()[i] = 255;  // the screen is opaque
        lastFrame_ = std::move(img);
    }
    // Frames run back to back (no cap to sleep to, or headless): the frame is
    // handed to the driver's rasterising threads now and shown at the start of
    // the next one. A paced loop shows it at once, as it sleeps afterwards.
    const LaunchOptions& o = LaunchOptions::current();
    if (o.fps == 0 || o.headless) {
        glFlush();
        presentPending_ = true;
    } else {
        window_.Swap();
    }
}

// Draws one camera's view: shadow map, clear, culling, sorting, then the items in order, with
// projectors between the solid and the blended ones. Camera effects, if PostProcess handles them,
// replace this path entirely.
void RenderSystem::RenderCamera(Camera& cam) {
    if (!window_.isOpen()) return;
    if (PostProcess::Render(*this, cam)) return;  // drawn off-screen, then through its image effects
    // Has to come before the target is bound, because the shadow pass binds its own framebuffer
    // and viewport. The result also tells UseMaterial and BindShadowMap whether the map belongs to
    // this view.
    shadowsActive_ = RenderShadowMap(cam);
    if (cam.targetTexture) {
        // A target that cannot be bound skips the camera, so its picture does not land on another
        // target.
        if (!cam.targetTexture->Bind()) return;
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glm::vec4 r = cam.pixelRect();
    auto rx = static_cast<GLint>(r.x), ry = static_cast<GLint>(r.y);
    // Rounded to whole pixels and at least one: 639.6 becomes 640, and an empty rect still makes a
    // valid viewport. DrawAboveOccluders rounds the same way and has to stay in step with this.
    auto rw = std::max(1, static_cast<GLsizei>(r.z + 0.5f)), rh = std::max(1, static_cast<GLsizei>(r.w + 0.5f));
    glViewport(rx, ry, rw, rh);
    // glClear ignores the viewport but obeys the scissor, so this keeps a split-screen camera from
    // wiping its neighbours.
    glEnable(GL_SCISSOR_TEST);
    glScissor(rx, ry, rw, rh);
    glDepthMask(GL_TRUE);
    switch (cam.clearFlags) {
    // A skybox camera is cleared to its background colour just like a solid one.
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor:
        glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, cam.backgroundColor.a);
        // Stencil too: depth and stencil share their words, and clearing both is
        // a plain fill where depth alone would keep the stencil bits.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        break;
    // Keeps the colours of the cameras drawn before, so this view goes on top of theirs.
    case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT); break;
    case CameraClearFlags::Nothing: break;
    }
    glDisable(GL_SCISSOR_TEST);

    glm::mat4 vp = cam.viewProjectionMatrix();
    Frustum fr = Frustum::FromMatrix(vp);
    glm::vec3 camPos = cam.transform()->position();
    glm::vec3 fwd = cam.transform()->forward();
    std::vector<Item> items;
    items.reserve(Renderer::all().size() + 8);
    for (Renderer* rd : Renderer::all()) {
        if (!rd->isActiveAndEnabled()) continue;
        // The mask with 31 keeps the shift within 32 bits; layer 33 would be treated as layer 1.
        if (!(cam.cullingMask & (1u << (rd->gameObject()->layer() & 31)))) continue;
        glm::vec3 mn, mx;
        // A renderer that reports no bounds is skipped, just like one outside the view.
        if (!rd->WorldBounds(mn, mx) || !fr.Intersects(mn, mx)) continue;
        float depth = glm::dot((mn + mx) * 0.5f - camPos, fwd);
        switch (rd->kind()) {
        case Renderer::Kind::Mesh: {
            auto* mr = static_cast<MeshRenderer*>(rd);
            const MeshData* md = mr->meshData();
            if (!md || rd->materials.empty()) break;
            for (size_t i = 0; i < md->subMeshes.size(); ++i) {
                // Submeshes beyond the material list reuse its last entry: three submeshes with
                // two materials use materials 0, 1 and 1.
                const Material* m = rd->materials[std::min(i, rd->materials.size() - 1)].get();
                if (!m) continue;
                items.push_back({m->renderQueue(), rd->sortingOrder, depth, m, rd, i, nullptr});
            }
            break;
        }
        case Renderer::Kind::Sprite: {
            auto* sr = static_cast<SpriteRenderer*>(rd);
            if (!sr->sprite || !sr->material()) break;
            items.push_back({sr->material()->renderQueue(), rd->sortingOrder, depth, sr->material().get(), rd, 0,
                             sr->sprite->texture.get()});
            break;
        }
        case Renderer::Kind::Particles: {
            auto* ps = static_cast<ParticleSystem*>(rd);
            if (ps->particleCount() == 0 || !ps->material()) break;
            items.push_back({ps->material()->renderQueue(), rd->sortingOrder, depth, ps->material().get(), rd, 0,
                             ps->material()->mainTexture().get()});
            break;
        }
        case Renderer::Kind::Text: {
            // Glyphs come from the atlas, whatever the material's own texture.
            if (!rd->material()) break;
            items.push_back({rd->material()->renderQueue(), rd->sortingOrder, depth, rd->material().get(), rd, 0,
                             text_.atlas().texture().get()});
            break;
        }
        }
    }
    // The queue decides first, and the two sides of the limit below then follow opposite depth
    // orders. The sort is stable, so full ties keep the order in which the renderers were
    // collected.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.queue < RenderQueue::Transparent - 500) {
            // Opaque: front to back, so the depth test spares what is hidden
            // (a software renderer pays for every pixel shaded); ties by material.
            if (std::abs(a.depth - b.depth) > 1e-4f) return a.depth < b.depth;
            return a.material < b.material;
        }
        // Transparent: sorting order, then back to front; equal depths group by material and texture to batch.
        if (a.order != b.order) return a.order < b.order;
        // Blending needs what lies behind to be drawn already, so the farther item goes first.
        // Only items at practically the same depth may be regrouped for batching.
        if (std::abs(a.depth - b.depth) > 1e-4f) return a.depth > b.depth;
        if (a.material != b.material) return a.material < b.material;
        return a.texture < b.texture;
    });

    // The camera's axes in the world, used to turn particles toward it.
    glm::vec3 camRight = cam.transform()->right(), camUp = cam.transform()->up();
    bool clipping = false;
    // The search for hidden rows costs time, so it runs only if something in view has asked to be
    // cut.
    if (std::any_of(items.begin(), items.end(), [](const Item& it) { return it.renderer->clippedByOccluders; })) {
        // Only opaque renderers that write depth and carry an outline can hide others. Comparing
        // with the last one entered drops the repeats that neighbouring submeshes of one renderer
        // give.
        std::vector<Renderer*> opaque;
        for (const Item& it : items)
            if (it.queue < RenderQueue::Transparent - 500 && !it.renderer->occluderTop.empty() &&
                it.material->shader() && it.material->shader()->zWrite() && (opaque.empty() || opaque.back() != it.renderer))
                opaque.push_back(it.renderer);
        clipping = FindOccludedRows(cam, vp, opaque, rw, rh);
    }
    bool projected = false;
    batchMaterial_ = nullptr;
    batchTexture_.reset();
    for (const Item& it : items) {
        // Projectors darken or light what is solid, so they run once, after the queues below 2500
        // and before the rest. Waiting quads are flushed first, as they belong beneath. If no item
        // gets this far, the call after the loop does it.
        if (!projected && it.queue >= 2500) {
            FlushBatch(vp);
            DrawProjectors(cam, vp);
            projected = true;
        }
        Renderer* rd = it.renderer;
        ++stats_.renderersDrawn;
        if (rd->kind() == Renderer::Kind::Mesh) {
            // Quads gathered so far come earlier in the sorted order, so they must reach the
            // target before this mesh. Clearing the material then makes the next quad start a new
            // batch.
            FlushBatch(vp);
            batchMaterial_ = nullptr;
            auto* mr = static_cast<MeshRenderer*>(rd);
            const MeshData* md = mr->meshData();
            if (!mr->buffer().Bind(*md)) continue;
            glm::mat4 model = rd->transform()->localToWorldMatrix();
            // A negative determinant means an odd number of mirrored axes: scale (-1, 1, 1) gives
            // -1 and flips the winding, while (-1, -1, 1) gives +1 and keeps it.
            bool flip = glm::determinant(glm::mat3(model)) < 0;
            // On only around this one UseMaterial call, so the batched quads drawn through
            // FlushBatch do not ask for the shadowed variant.
            receiving_ = rd->receiveShadows && it.material->receiveShadows;
            bool ok = UseMaterial(*it.material, nullptr, model, vp, flip);
            receiving_ = false;
            // Only opaque parts are cut: a blended fringe is thin, and each cut is more draws.
            if (ok && clipping && rd->clippedByOccluders && it.queue < RenderQueue::Transparent - 500) {
                DrawAboveOccluders(cam, *mr, it.subMesh, r);
            } else if (ok) {
                mr->buffer().DrawSubMesh(it.subMesh);
                ++stats_.drawCalls;
            }
            continue;
        }
        std::shared_ptr<Texture> tex;
        if (rd->kind() == Renderer::Kind::Sprite) {
            tex = static_cast<SpriteRenderer*>(rd)->sprite->texture;
        } else if (rd->kind() == Renderer::Kind::Text) {
            // Scaled glyphs want smoothing; the UI draws them pixel for pixel (see DrawOverlay).
            tex = text_.atlas().texture();
            tex->filterMode = FilterMode::Bilinear;
        } else {
            tex = it.material->mainTexture();
        }
        // The flush must come before the new values are stored, because it draws the waiting quads
        // with the old ones.
        if (batchMaterial_ != it.material || batchTexture_ != tex) {
            FlushBatch(vp);
            batchMaterial_ = it.material;
            batchTexture_ = tex;
        }
        if (rd->kind() == Renderer::Kind::Sprite) {
            AddSprite(*static_cast<SpriteRenderer*>(rd));
        } else if (rd->kind() == Renderer::Kind::Text) {
            AddWorldText(*static_cast<TextRenderer*>(rd));
        } else {
            auto* ps = static_cast<ParticleSystem*>(rd);
            // Local particles follow the transform; the others already have world positions and
            // must not be moved again.
            bool local = ps->main.simulationSpace == ParticleSimulationSpace::Local;
            glm::mat4 m = rd->transform()->localToWorldMatrix();
            for (const auto& p : ps->particles()) {
                glm::vec3 pos = local ? glm::vec3(m * glm::vec4(p.position, 1.0f)) : p.position;
                // Half the size along each camera axis, so the quad faces the camera and is p.size
                // across.
                glm::vec3 rx = camRight * (p.size * 0.5f), ry = camUp * (p.size * 0.5f);
                glm::vec4 cl = p.color;
                // The share of life remaining, which dims the particle during its last fadeOut
                // part. At age 1.5 of 2.0, left is 0.25; with fadeOut 0.5 the alpha is halved.
                float left = 1.0f - p.age / p.lifetime;
                if (ps->fadeOut > 0 && left < ps->fadeOut) cl.a *= left / ps->fadeOut;
                glm::u8vec4 col = ToBytes(cl);
                // Corners run bottom left, top left, top right, bottom right, the order the
                // sprites, glyphs and full-screen quads use too.
                BatchVertex q[4] = {{pos - rx - ry, {0, 0}, col}, {pos - rx + ry, {0, 1}, col},
                                    {pos + rx + ry, {1, 1}, col}, {pos + rx - ry, {1, 0}, col}};
                batch_.Add(q);
            }
        }
    }
    FlushBatch(vp);
    if (!projected) DrawProjectors(cam, vp);
    // The material pointer is a plain borrowed one, so it is not kept past the pass.
    batchMaterial_ = nullptr;
    batchTexture_.reset();
    glDepthMask(GL_TRUE);
}

// For each occluder and each vertical band of the viewport, works out which rows the occluder is
// sure to cover, and stores them in occluders_. Doubtful cases are left out: a span too small only
// costs some drawing, while one too large would cut a hole in a mesh that should be seen. Returns
// whether at least one span was found.
bool RenderSystem::FindOccludedRows(const Camera& cam, const glm::mat4& vp, const std::vector<Renderer*>& opaque,
                                    int width, int height) {
    if (opaque.empty() || width <= 0 || height <= 0) return false;
    // The screen's up must stay roughly the world's up, so that "below the
    // outline" on the screen is below it in the world.
    const glm::vec3 camPos = cam.transform()->position();
    // 0.9 is the cosine of about 26 degrees, the most the camera's up may lean away from the
    // world's.
    if (cam.transform()->up().y < 0.9f) return false;
    const glm::mat4 inv = glm::inverse(vp);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // Rounds up so that a narrower last band covers the remainder: with bands of 64 pixels, a
    // width of 1000 gives 1063 / 64 = 16.
    const int bands = (width + kOcclusionBand - 1) / kOcclusionBand;
    occluders_.clear();
    bool any = false;
    for (Renderer* rd : opaque) {
        // The outline in the world: a polyline in one plane of constant z, the
        // floor a line of constant y in it (so no turn about z or y).
        const glm::mat4 m = rd->transform()->localToWorldMatrix();
        // glm indexes by column and then row, so these are the parts of the model's x axis along y
        // and z, and of its y axis along x and z. All must be nearly zero for the plane and its
        // floor line to stay level.
        if (rd->occluderTop.size() < 2 || std::abs(m[0][1]) > 1e-5f || std::abs(m[1][0]) > 1e-5f ||
            std::abs(m[0][2]) > 1e-5f || std::abs(m[1][2]) > 1e-5f)
            continue;
        occluderTop_.clear();
        const float zf = (m * glm::vec4(rd->occluderTop.front(), 1.0f)).z;
        bool flat = true;
        float x0 = 1e30f, x1 = -1e30f;
        for (const glm::vec3& p : rd->occluderTop) {
            glm::vec3 q(m * glm::vec4(p, 1.0f));
            flat = flat && std::abs(q.z - zf) < 1e-3f;
            occluderTop_.push_back(q.x);
            occluderTop_.push_back(q.y);
            x0 = std::min(x0, q.x);
            x1 = std::max(x1, q.x);
        }
        // With the x axis level, one point of the floor line gives the height of all of it.
        const float floorY = (m * glm::vec4(rd->occluderTop.front().x, rd->occluderFloor, rd->occluderTop.front().z, 1.0f)).y;
        // The outline must really lie in one plane, and that plane must be on the +z side of the
        // camera, or "greater z is behind it" would not hold.
        if (!flat || zf <= camPos.z) continue;
        // Screen pixel -> the occluder's plane, along a ray that runs toward +z
        // (so whatever lies at a greater z on it is behind the plane).
        auto unproject = [&](float sx, float sy, glm::vec3& out) {
            // Finds the pixel's ray from its ends on the near and far planes, then goes along it
            // to z = zf. With ends at z 1 and z 101 and a plane at z 11, t is 10 / 100 = 0.1.
            glm::vec4 a = inv * glm::vec4(sx / w * 2 - 1, sy / h * 2 - 1, -1, 1), b = inv * glm::vec4(sx / w * 2 - 1, sy / h * 2 - 1, 1, 1);
            if (std::abs(a.w) < 1e-12f || std::abs(b.w) < 1e-12f) return false;
            glm::vec3 pa = glm::vec3(a) / a.w, pb = glm::vec3(b) / b.w;
            if (pb.z - pa.z < 1e-6f) return false;
            float t = (zf - pa.z) / (pb.z - pa.z);
            // The plane lies before the near end of the ray, so nothing of it is drawn at this
            // pixel.
            if (t < 0.0f) return false;
            out = pa + (pb - pa) * t;
            return true;
        };
        // The screen row of the plane's horizontal line at height y, at column sx.
        float lo = 0.0f, hi = 0.0f;  // the stretch of the plane under the band being looked at
        auto rowAt = [&](float y, float sx, float& row) {
            // A straight line in the world stays straight on the screen, so the row at any column
            // follows from two projected points.
            glm::vec4 a = vp * glm::vec4(lo, y, zf, 1), b = vp * glm::vec4(hi, y, zf, 1);
            // Points at or behind the camera have no meaningful place on the screen.
            if (a.w < 1e-4f || b.w < 1e-4f) return false;
            float ax = (a.x / a.w * 0.5f + 0.5f) * w, ay = (a.y / a.w * 0.5f + 0.5f) * h;
            float bx = (b.x / b.w * 0.5f + 0.5f) * w, by = (b.y / b.w * 0.5f + 0.5f) * h;
            if (std::abs(bx - ax) < 1e-3f) return false;
            row = ay + (by - ay) * (sx - ax) / (bx - ax);
            return true;
        };
        bool hides = false;
        // Spans start as (0, 0), which is empty, so a band skipped below hides nothing.
        std::vector<glm::ivec2> spans(static_cast<size_t>(bands), glm::ivec2(0));
        for (int band = 0; band < bands; ++band) {
            const float sx0 = static_cast<float>(band * kOcclusionBand), sx1 = std::min(w, sx0 + kOcclusionBand);
            // Where the whole band, viewport bottom to top, falls on the plane.
            lo = 1e30f;
            hi = -1e30f;
            bool ok = true;
            // All four corners of the band are tried, because under perspective or a slight tilt
            // its top and bottom meet the plane at different x. lo and hi then enclose the whole
            // band.
            for (float sx : {sx0, sx1})
                for (float sy : {0.0f, h}) {
                    glm::vec3 q(0.0f);
                    ok = ok && unproject(sx, sy, q);
                    lo = std::min(lo, q.x);
                    hi = std::max(hi, q.x);
                }
            // The band must fall entirely within the outline's width; at the occluder's edge, part
            // of it would look past the side.
            if (!ok || lo < x0 || hi > x1 || hi - lo < 1e-4f) continue;
            // The lowest point of the outline over that stretch.
            float top = 1e30f;
            // Each piece of the outline is straight, so its lowest point over the stretch is at
            // one end of the overlap. A piece from (0, 2) to (10, 4) over the stretch 5 to 8 gives
            // heights 3.0 and 3.6, so 3.0 counts.
            for (size_t i = 0; i + 1 < rd->occluderTop.size(); ++i) {
                float xa = occluderTop_[2 * i], ya = occluderTop_[2 * i + 1];
                float xb = occluderTop_[2 * i + 2], yb = occluderTop_[2 * i + 3];
                if (xb < xa) {
                    std::swap(xa, xb);
                    std::swap(ya, yb);
                }
                if (xb < lo || xa > hi) continue;
                // A practically vertical piece has no single height at x, so its lower end is
                // taken.
                auto at = [&](float x) { return xb - xa > 1e-6f ? ya + (yb - ya) * (x - xa) / (xb - xa) : std::min(ya, yb); };
                top = std::min({top, at(std::max(xa, lo)), at(std::min(xb, hi))});
            }
            float t0, t1, f0, f1;
            // A top still near 1e30 means that no piece of the outline overlapped the stretch.
            if (top > 1e29f || !rowAt(top, sx0, t0) || !rowAt(top, sx1, t1) || !rowAt(floorY, sx0, f0) ||
                !rowAt(floorY, sx1, f1))
                continue;
            // The rows from the floor line to the outline, less one at each end
            // for the rasteriser's rounding.
            int first = std::max(0, static_cast<int>(std::ceil(std::max(f0, f1))) + 1);
            int last = std::min(height, static_cast<int>(std::floor(std::min(t0, t1))) - 1);
            if (last <= first) continue;
            spans[static_cast<size_t>(band)] = {first, last};
            hides = true;
        }
        if (!hides) continue;
        any = true;
        occluders_.push_back({zf, std::move(spans)});
    }
    return any;
}

// Draws one submesh band by band, with the scissor set above the rows that occluders hide. The
// caller must have bound the mesh buffer and material, and occluders_ must come from
// FindOccludedRows for this same camera and viewport. Leaves the scissor test off.
void RenderSystem::DrawAboveOccluders(const Camera& cam, MeshRenderer& mr, size_t subMesh, const glm::vec4& rect) {
    // Per band, the rows hidden from the viewport's bottom up by the occluders
    // whose plane lies wholly in front of this mesh: spans that touch or
    // overlap join up (a near hill standing on the ground hides what is
    // behind both).
    glm::vec3 mn, mx;
    bool cut = mr.WorldBounds(mn, mx);
    // Each occluder has one span per band, so the first one gives the count. A mesh without bounds
    // gets no bands and is drawn whole below.
    occludedRows_.assign(cut && !occluders_.empty() ? occluders_.front().bands.size() : 0, 0);
    for (size_t b = 0; b < occludedRows_.size(); ++b) {
        spans_.clear();
        // Compared with the mesh's smallest z, so an occluder that cuts through the mesh's depth
        // range hides none of it.
        for (const auto& o : occluders_)
            if (o.z < mn.z && o.bands[b].y > o.bands[b].x) spans_.push_back(o.bands[b]);
        // In order of first row, one sweep is enough to join the spans.
        std::sort(spans_.begin(), spans_.end(), [](const glm::ivec2& a, const glm::ivec2& c) { return a.x < c.x; });
        // Only what is hidden without a gap from row 0 counts. Spans 0-40, 30-90 and 120-200 give
        // 90, since the mesh may show between 90 and 120. If the step were 16, rounding would make
        // that 80.
        int covered = 0;
        for (const glm::ivec2& sp : spans_)
            if (sp.x <= covered) covered = std::max(covered, sp.y);
        // Rounded down to whole steps, so that neighbouring bands share draws:
        // every draw is work for the main thread, every pixel is shared out.
        occludedRows_[b] = covered - covered % kOcclusionStep;
    }
    cut = std::any_of(occludedRows_.begin(), occludedRows_.end(), [](int r) { return r > 0; });
    // With nothing to cut, one plain draw is cheaper than sorting triangles into bands.
    if (!cut) {
        mr.buffer().DrawSubMesh(subMesh);
        ++stats_.drawCalls;
        return;
    }
    const auto rx = static_cast<int>(rect.x), ry = static_cast<int>(rect.y);
    const int rw = std::max(1, static_cast<int>(rect.z + 0.5f)), rh = std::max(1, static_cast<int>(rect.w + 0.5f));
    // Runs of a few triangles and the columns each spans: a band draws only
    // the runs that reach into it (meshes laid out left to right, as strips are,
    // give short runs that merge into one draw).
    constexpr uint32_t kRun = 24;
    const MeshData* md = mr.meshData();
    const std::vector<uint32_t>& tris = md->subMeshes[subMesh];
    const glm::mat4 toClip = cam.viewProjectionMatrix() * mr.transform()->localToWorldMatrix();
    chunks_.clear();
    // Walks the index list 24 at a time, which is 8 whole triangles, so no triangle is split
    // between runs. The last run takes what is left: 60 indices give 24, 24 and 12.
    for (uint32_t first = 0; first < tris.size(); first += kRun) {
        const auto count = static_cast<uint32_t>(std::min<size_t>(kRun, tris.size() - first));
        float x0 = 1e30f, x1 = -1e30f;
        for (uint32_t k = first; k < first + count; ++k) {
            glm::vec4 c = toClip * glm::vec4(md->vertices[tris[k]], 1.0f);
            // A vertex at or behind the camera has no usable column, so the run is taken to reach
            // every band and is not dropped by mistake.
            if (c.w < 1e-4f) {
                x0 = -1e30f;
                x1 = 1e30f;
                break;
            }
            float sx = (c.x / c.w * 0.5f + 0.5f) * static_cast<float>(rw);
            x0 = std::min(x0, sx);
            x1 = std::max(x1, sx);
        }
        // Columns are counted from the viewport's left edge, as the bands are; rx is added only
        // for the scissor.
        chunks_.push_back({first, count, x0, x1});
    }
    glEnable(GL_SCISSOR_TEST);
    // Neighbouring bands hiding as many rows share one draw.
    const int bands = static_cast<int>(occludedRows_.size());
    for (int b = 0; b < bands;) {
        int e = b + 1;
        while (e < bands && occludedRows_[static_cast<size_t>(e)] == occludedRows_[static_cast<size_t>(b)]) ++e;
        const int rows = occludedRows_[static_cast<size_t>(b)];
        const int x0 = b * kOcclusionBand, x1 = std::min(rw, e * kOcclusionBand);
        b = e;
        // The whole height is hidden, so these columns need no draw at all.
        if (rows >= rh) {
            stats_.occludedPixels += static_cast<int64_t>(rh) * (x1 - x0);
            continue;
        }
        stats_.occludedPixels += static_cast<int64_t>(rows) * (x1 - x0);
        // GL counts rows from the bottom, so starting at ry + rows leaves out exactly the hidden
        // part.
        glScissor(rx + x0, ry + rows, x1 - x0, rh - rows);
        // The runs that reach into these columns, neighbours in one draw.
        for (size_t i = 0; i < chunks_.size();) {
            // A pixel of slack on either side allows for rounding in the projected columns.
            auto inside = [&](const Chunk& c) { return c.x1 >= static_cast<float>(x0) - 1 && c.x0 <= static_cast<float>(x1) + 1; };
            if (!inside(chunks_[i])) {
                ++i;
                continue;
            }
            size_t j = i + 1;
            while (j < chunks_.size() && inside(chunks_[j])) ++j;
            // Runs i to j - 1 are neighbours in the index list, so one range covers them: runs
            // starting at 24 and 48, 24 long each, give start 24 and length 48 + 24 - 24 = 48.
            mr.buffer().DrawSubMeshPart(subMesh, chunks_[i].first, chunks_[j - 1].first + chunks_[j - 1].count - chunks_[i].first);
            ++stats_.drawCalls;
            i = j;
        }
    }
    // The rest of the camera's items are drawn to the full viewport.
    glDisable(GL_SCISSOR_TEST);
}

// Adds one quad to batch_; the caller must have checked that the sprite is set and made its
// texture the batch's.
void RenderSystem::AddSprite(const SpriteRenderer& sr) {
    glm::vec3 c[4];
    sr.WorldCorners(c);
    glm::vec2 u0 = sr.sprite->uvMin(), u1 = sr.sprite->uvMax();
    // Flipping swaps texture coordinates and leaves the corners alone, so the quad keeps its place
    // and its winding.
    if (sr.flipX) std::swap(u0.x, u1.x);
    if (sr.flipY) std::swap(u0.y, u1.y);
    glm::u8vec4 col = ToBytes(sr.color);
    BatchVertex q[4] = {{c[0], {u0.x, u0.y}, col}, {c[1], {u0.x, u1.y}, col}, {c[2], {u1.x, u1.y}, col},
                        {c[3], {u1.x, u0.y}, col}};
    batch_.Add(q);
}

// Adds the outline and then the text to batch_, which the caller has already set to the atlas
// texture.
void RenderSystem::AddWorldText(const TextRenderer& tr) {
    // Built now, from the atlas as it is this frame, so the UVs are never stale.
    textQuads_.clear();
    TextRun run = tr.Run();
    text_.BuildQuads(run, textQuads_);
    if (textQuads_.empty()) return;
    glm::mat4 m = tr.PixelToWorld();
    // Adds every glyph once, shifted by the offset. The shift is made in text pixels before the
    // matrix, so it scales and turns with the text.
    auto add = [&](glm::vec2 offset, const glm::vec4& color) {
        glm::u8vec4 col = ToBytes(color);
        for (const auto& q : textQuads_) {
            glm::vec3 c[4];
            for (int i = 0; i < 4; ++i) c[i] = glm::vec3(m * glm::vec4(q.corners[i] + offset, 0.0f, 1.0f));
            BatchVertex v[4] = {{c[0], {q.uvMin.x, q.uvMin.y}, col}, {c[1], {q.uvMin.x, q.uvMax.y}, col},
                                {c[2], {q.uvMax.x, q.uvMax.y}, col}, {c[3], {q.uvMax.x, q.uvMin.y}, col}};
            batch_.Add(v);
        }
    };
    float w = tr.outlinePixels();
    if (w > 0 && tr.outlineColor.a > 0) {
        // The outline is eight shifted copies of the text. The diagonals use 0.7 so that they lie
        // about as far out as the straight ones (0.7 * 1.414 = 0.99). With the fill, each outlined
        // glyph costs nine quads.
        const glm::vec2 dirs[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
        for (auto d : dirs) add(d * w, tr.outlineColor);
    }
    // Added last, so that the fill covers the middle of the outline copies.
    add({0, 0}, tr.color);
}

// Keeps the present map while its size and the GPU context are unchanged, and makes a new one
// otherwise. A new map holds no casters yet.
bool RenderSystem::EnsureShadowMap(int size) {
    // At least one texel, since a texture of size 0 could not be used, and at most 4096.
    size = std::clamp(size, 1, 4096);
    if (shadowTex_ && shadowGeneration_ == GpuContext::generation() && shadowSize_ == size) return true;
    // Ids made under another context generation are not deleted but just replaced: in the present
    // context the same numbers could belong to other objects.
    if (shadowTex_ && shadowGeneration_ == GpuContext::generation()) {
        glDeleteTextures(1, &shadowTex_);
        glDeleteFramebuffers(1, &shadowFbo_);
    }
    shadowGeneration_ = GpuContext::generation();
    shadowSize_ = size;
    // Made mid-frame: the caller's target and viewport are put back afterwards.
    GLint oldFbo = 0, oldViewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFbo);
    glGetIntegerv(GL_VIEWPORT, oldViewport);
    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Hard shadows: one depth comparison per pixel; "All" adds the filtered (softer) edge.
    GLint filter = QualitySettings::shadows() == ShadowQuality::All ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes sampling return the outcome of a depth comparison instead of the stored depth. With
    // linear filtering, neighbouring outcomes are blended, which gives the softer edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    GLenum none = GL_NONE;
    // The framebuffer has no colour attachment, so drawing to and reading from colour are switched
    // off.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        glViewport(0, 0, size, size);
        glDepthMask(GL_TRUE);
        // Depth 1 is the farthest, so until casters are drawn every comparison says lit. The 1x1
        // map of BindShadowMap relies on this.
        glClearDepthf(1.0f);
        glClear(GL_DEPTH_BUFFER_BIT);
    } else {
        Log::Error("Shadow map " + std::to_string(size) + "x" + std::to_string(size) + " is incomplete; no real shadows");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFbo));
    glViewport(oldViewport[0], oldViewport[1], oldViewport[2], oldViewport[3]);
    return complete;
}

// Called from UseMaterial with the shader already current, as the uniforms go to the current
// program.
void RenderSystem::BindShadowMap(Shader& s, int unit) {
    // A lit shader always gets a depth texture, if only the 1x1 one of "no shadows".
    if (!shadowTex_ || shadowGeneration_ != GpuContext::generation()) EnsureShadowMap(1);
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glUniform1i(s.UniformLocation("u_ShadowMap"), unit);
    glActiveTexture(GL_TEXTURE0);
    // The map stays bound even for a mesh that takes no shadows; strength 0 is what tells the
    // shader to leave them out.
    bool on = shadowsActive_ && receiving_;
    int loc;
    if ((loc = s.UniformLocation("u_ShadowStrength")) >= 0) glUniform1f(loc, on ? 1.0f : 0.0f);
    if ((loc = s.UniformLocation("u_WorldToShadow")) >= 0)
        glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(worldToShadow_));
}

// Fits a light-aligned box round the visible receivers, then draws the casters inside it into the
// depth map, or keeps the last map if nothing has moved enough to matter. True means that the map
// and worldToShadow_ fit this camera. Binds its own framebuffer and viewport without restoring
// them, so the caller sets its target afterwards.
bool RenderSystem::RenderShadowMap(Camera& cam) {
    if (QualitySettings::shadows() == ShadowQuality::Disable) return false;
    // Casters: meshes with an opaque material and sprites, asked to cast (never particles or text).
    std::vector<Renderer*>& casters = shadowCasters_;
    casters.clear();
    for (Renderer* rd : Renderer::all()) {
        if (!rd->castShadows || !rd->isActiveAndEnabled()) continue;
        if (rd->kind() == Renderer::Kind::Particles || rd->kind() == Renderer::Kind::Text) continue;
        if (!(cam.cullingMask & (1u << (rd->gameObject()->layer() & 31)))) continue;
        casters.push_back(rd);
    }
    if (casters.empty()) return false;

    // Receivers: what the camera sees that takes real shadows. The light's box
    // covers only their part of the view (within shadowDistance), so the map's
    // texels land where shadows can fall; with none in view there is no pass.
    Frustum seen = Frustum::FromMatrix(cam.viewProjectionMatrix());
    glm::vec3 camPos = cam.transform()->position(), fwd = cam.transform()->forward();
    glm::vec3 recvLo(1e30f), recvHi(-1e30f);
    float nearD = 1e30f, farD = -1e30f;
    for (Renderer* rd : Renderer::all()) {
        if (rd->kind() != Renderer::Kind::Mesh || !rd->receiveShadows || !rd->isActiveAndEnabled()) continue;
        if (!(cam.cullingMask & (1u << (rd->gameObject()->layer() & 31)))) continue;
        bool lit = false;
        // One material that can show shadows is enough for the whole mesh to count.
        for (const auto& m : rd->materials)
            lit = lit || (m && m->receiveShadows && m->shader() && m->shader()->hasShadowVariant());
        glm::vec3 mn, mx;
        if (!lit || !rd->WorldBounds(mn, mx) || !seen.Intersects(mn, mx)) continue;
        recvLo = glm::min(recvLo, mn);
        recvHi = glm::max(recvHi, mx);
        // The bits of k pick min or max on each axis: k = 5, binary 101, is the corner at max x,
        // min y and max z.
        for (int k = 0; k < 8; ++k) {
            glm::vec3 c(k & 1 ? mx.x : mn.x, k & 2 ? mx.y : mn.y, k & 4 ? mx.z : mn.z);
            float d = glm::dot(c - camPos, fwd);
            nearD = std::min(nearD, d);
            farD = std::max(farD, d);
        }
    }
    nearD = std::max(nearD, cam.nearClipPlane);
    // The nearest limit wins: receivers up to 200, a far plane at 1000, a near plane at 0.3 and a
    // shadowDistance of 40 give 40.3.
    farD = std::min({farD, cam.farClipPlane, cam.nearClipPlane + std::max(shadowDistance, 1.0f)});
    // Also catches the case of no receivers, where nearD is still 1e30, and that of receivers
    // lying wholly beyond the shadow distance.
    if (nearD > farD) return false;
    farD = std::max(farD, nearD + 0.01f);  // a flat receiver facing the camera still gets a slice
    glm::vec3 corners[8];
    int n = 0;
    // The eight corners of the slice of the view between nearD and farD.
    for (float d : {nearD, farD})
        for (float y : {0.0f, 1.0f})
            for (float x : {0.0f, 1.0f}) corners[n++] = cam.ViewportToWorldPoint({x, y, d});
    glm::vec3 centre(0.0f);
    for (auto& c : corners) centre += c / 8.0f;
    // A light direction of zero length cannot be normalised, so +z stands in for it.
    glm::vec3 dir = glm::length(lightDirection) > 1e-6f ? glm::normalize(lightDirection) : glm::vec3(0, 0, 1);
    // With the light almost straight up or down, the y axis would be nearly parallel to it and the
    // view matrix would break down.
    glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 view = glm::lookAtLH(centre - dir, centre, up);
    glm::vec3 lo(1e30f), hi(-1e30f), rlo(1e30f), rhi(-1e30f);
    for (auto& c : corners) {
        glm::vec3 v(view * glm::vec4(c, 1.0f));
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    for (int k = 0; k < 8; ++k) {
        glm::vec3 c(k & 1 ? recvHi.x : recvLo.x, k & 2 ? recvHi.y : recvLo.y, k & 4 ? recvHi.z : recvLo.z);
        glm::vec3 v(view * glm::vec4(c, 1.0f));
        rlo = glm::min(rlo, v);
        rhi = glm::max(rhi, v);
    }
    // Keeps what the view slice and the receivers' box share, as a tighter box gives finer texels.
    // A slice from -20 to 20 with receivers from -5 to 60 leaves -5 to 20.
    lo = glm::max(lo, rlo);
    hi = glm::min(hi, rhi);
    if (lo.x >= hi.x || lo.y >= hi.y) return false;
    lo.z -= shadowDistance;  // casters between the light and the view
    glm::mat4 lightVP = glm::orthoLH_NO(lo.x, hi.x, lo.y, hi.y, lo.z, hi.z) * view;
    Frustum lightFrustum = Frustum::FromMatrix(lightVP);

    // The map is about to be made anew, perhaps because BindShadowMap left only the 1x1 one, so
    // there is no earlier drawing to keep.
    if (!shadowTex_ || shadowGeneration_ != GpuContext::generation() || shadowSize_ != std::clamp(shadowMapSize, 1, 4096))
        shadowKept_ = false;
    if (!EnsureShadowMap(shadowMapSize)) {
        shadowKept_ = false;
        return false;
    }
    // A frame that would draw the same map (a vehicle at rest, a paused ride)
    // keeps the last one: the pass is a round trip of its own on a software
    // renderer. Places may differ by a quarter of a texel, which no shadow edge shows.
    shadowKeyRefsNext_.clear();
    shadowKeyValuesNext_.clear();
    // Places go into a list of floats that is compared with a tolerance, while identities and
    // settings go into a list of pointers that must match exactly.
    auto key = [this](const glm::vec3& v) { shadowKeyValuesNext_.insert(shadowKeyValuesNext_.end(), {v.x, v.y, v.z}); };
    key(lo);
    key(hi);
    key(centre);
    key(dir * (hi.z - lo.z));  // a turn of the light, as far as it moves a shadow across the box
    shadowKeyRefsNext_.push_back(&cam);
    // A number stored as a pointer is only ever compared, not followed; the same is done for the
    // mesh version and the sprite flips.
    shadowKeyRefsNext_.push_back(reinterpret_cast<const void*>(static_cast<uintptr_t>(QualitySettings::shadows())));
    std::vector<Renderer*>& drawn = shadowDrawn_;
    drawn.clear();
    for (Renderer* rd : casters) {
        glm::vec3 mn, mx;
        // A caster outside the light's box cannot reach the map. It stays out of the key too, so
        // its movement does not force a redraw.
        if (!rd->WorldBounds(mn, mx) || !lightFrustum.Intersects(mn, mx)) continue;
        drawn.push_back(rd);
        shadowKeyRefsNext_.push_back(rd);
        if (rd->kind() == Renderer::Kind::Mesh) {
            const MeshData* md = static_cast<MeshRenderer*>(rd)->meshData();
            shadowKeyRefsNext_.push_back(md);
            // The version shows a change of the mesh data where the pointer has stayed the same.
            shadowKeyRefsNext_.push_back(reinterpret_cast<const void*>(static_cast<uintptr_t>(md ? md->version : 0)));
            for (const auto& m : rd->materials) shadowKeyRefsNext_.push_back(m.get());
            // Its bounds, its origin and its axes drawn out to its size: a turn
            // shows as far as it moves the mesh's far end.
            key(mn);
            key(mx);
            glm::mat4 model = rd->transform()->localToWorldMatrix();
            float size = glm::length(mx - mn);
            key(glm::vec3(model[3]));
            // A small turn moves an axis by about its angle, so multiplied by the mesh's size the
            // change is a distance in the world and can be held against the same tolerance as a
            // position.
            for (int a = 0; a < 3; ++a) key(glm::vec3(model[a]) * size);
        } else {
            auto* sr = static_cast<SpriteRenderer*>(rd);
            shadowKeyRefsNext_.push_back(sr->sprite.get());
            shadowKeyRefsNext_.push_back(sr->sprite ? sr->sprite->texture.get() : nullptr);
            shadowKeyRefsNext_.push_back(reinterpret_cast<const void*>(static_cast<uintptr_t>(sr->flipX * 2 + sr->flipY)));
            glm::vec3 c[4];
            sr->WorldCorners(c);
            for (const auto& v : c) key(v);
            shadowKeyValuesNext_.push_back(sr->color.a);
        }
    }
    // A quarter of a texel in world units: a box 40 wide on a 2048 map gives 0.25 * 40 / 2048,
    // about 0.005.
    float tolerance = 0.25f * std::max(hi.x - lo.x, hi.y - lo.y) / static_cast<float>(shadowSize_);
    // The comparison is with the key of the map as it was last drawn, not with the last frame's. A
    // slow drift therefore adds up until it passes the tolerance and brings a redraw.
    bool same = shadowKept_ && shadowKeyRefsNext_ == shadowKeyRefs_ &&
                shadowKeyValuesNext_.size() == shadowKeyValues_.size() &&
                std::equal(shadowKeyValuesNext_.begin(), shadowKeyValuesNext_.end(), shadowKeyValues_.begin(),
                           [tolerance](float a, float b) { return std::abs(a - b) <= tolerance; });
    if (same) {
        ++stats_.shadowMapsKept;
        return true;  // worldToShadow_ still describes the kept map
    }
    // Swapped only when the map is redrawn. The old lists become the next frame's working space,
    // which saves allocations.
    std::swap(shadowKeyRefs_, shadowKeyRefsNext_);
    std::swap(shadowKeyValues_, shadowKeyValuesNext_);
    shadowKept_ = true;
    // Set again here because the quality may have changed between hard and soft since the texture
    // was made, without a change of size.
    GLint filter = QualitySettings::shadows() == ShadowQuality::All ? GL_LINEAR : GL_NEAREST;
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    if (!casterMaterial_) casterMaterial_ = Material::Create("Hidden/ShadowCaster");
    if (!depthMaterial_) depthMaterial_ = Material::Create("Hidden/DepthOnly");
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Stores the casters slightly farther from the light than they are, so that a lit surface does
    // not shadow itself in specks through limited depth precision.
    glPolygonOffset(2.0f, 4.0f);
    batchMaterial_ = nullptr;
    batchTexture_.reset();
    for (Renderer* rd : drawn) {
        if (rd->kind() == Renderer::Kind::Mesh) {
            auto* mr = static_cast<MeshRenderer*>(rd);
            const MeshData* md = mr->meshData();
            if (!md || rd->materials.empty() || !mr->buffer().Bind(*md)) continue;
            FlushBatch(lightVP);
            batchMaterial_ = nullptr;
            glm::mat4 model = rd->transform()->localToWorldMatrix();
            for (size_t i = 0; i < md->subMeshes.size(); ++i) {
                const Material* m = rd->materials[std::min(i, rd->materials.size() - 1)].get();
                // Blended submeshes are left out, so a mesh can cast with its solid parts alone.
                if (!m || m->renderQueue() >= RenderQueue::Transparent - 500) continue;
                // An opaque material draws every texel, so its shadow is its whole
                // shape: depth only, nothing to shade per texel.
                if (!UseMaterial(*depthMaterial_, nullptr, model, lightVP)) continue;
                mr->buffer().DrawSubMesh(i);
                ++stats_.drawCalls;
            }
        } else {
            auto* sr = static_cast<SpriteRenderer*>(rd);
            if (!sr->sprite) continue;
            // Sprites in a row that share a texture go into one batch, drawn with the caster
            // material and that texture.
            if (batchTexture_ != sr->sprite->texture || !batchMaterial_) {
                FlushBatch(lightVP);
                casterMaterial_->SetMainTexture(nullptr);
                batchMaterial_ = casterMaterial_.get();
                batchTexture_ = sr->sprite->texture;
            }
            AddSprite(*sr);
        }
    }
    FlushBatch(lightVP);
    batchMaterial_ = nullptr;
    batchTexture_.reset();
    // Left on, the offset would shift the depth of everything the camera draws next.
    glDisable(GL_POLYGON_OFFSET_FILL);
    casterMaterial_->SetMainTexture(nullptr);
    worldToShadow_ = lightVP;  // lit shaders map its -1..1 box to the map's 0..1 themselves
    return true;
}

// Draws each receiving mesh inside a projector's frustum once more with the projector's material,
// on top of its own pixels. The camera's matrix places the mesh, and the projector's matrix goes
// to the shader as u_Projector. The cost grows with projectors times the meshes they reach.
void RenderSystem::DrawProjectors(Camera& cam, const glm::mat4& vp) {
    for (Projector* p : Projector::all()) {
        if (!p->isActiveAndEnabled() || !p->material) continue;
        glm::mat4 pvp = p->viewProjectionMatrix();
        Frustum pf = Frustum::FromMatrix(pvp);
        for (Renderer* rd : Renderer::all()) {
            if (rd->kind() != Renderer::Kind::Mesh || !rd->isActiveAndEnabled() || !rd->receiveShadows) continue;
            uint32_t bit = 1u << (rd->gameObject()->layer() & 31);
            // A layer must be absent from the projector's ignore mask and present in the camera's
            // mask.
            if ((p->ignoreLayers & bit) || !(cam.cullingMask & bit)) continue;
            glm::vec3 mn, mx;
            if (!rd->WorldBounds(mn, mx) || !pf.Intersects(mn, mx)) continue;
            auto* mr = static_cast<MeshRenderer*>(rd);
            const MeshData* md = mr->meshData();
            if (!md || !mr->buffer().Bind(*md)) continue;
            glm::mat4 model = rd->transform()->localToWorldMatrix();
            if (!UseMaterial(*p->material, nullptr, model, vp, glm::determinant(glm::mat3(model)) < 0)) continue;
            Shader* s = p->material->shader().get();
            int loc = s->UniformLocation("u_Projector");
            // Set after UseMaterial, since glUniform calls act on the current program.
            if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(pvp));
            // Drawn over the receiver's own depth.
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-1.0f, -1.0f);
            for (size_t i = 0; i < md->subMeshes.size(); ++i) {
                mr->buffer().DrawSubMesh(i);
                ++stats_.drawCalls;
            }
            glDisable(GL_POLYGON_OFFSET_FILL);
        }
    }
}

// Draws the submitted lists over the finished screen, in pixels counted from the bottom left.
// Items are gathered as quads in overlay_, which groups them by material, texture and clip, and
// each group then goes through batch_.
void RenderSystem::DrawOverlay() {
    auto lists = DrawListQueue::submitted();
    if (lists.empty()) return;
    // Lower orders are drawn first, so higher ones lie on top; lists with the same order keep the
    // order of submission.
    std::stable_sort(lists.begin(), lists.end(), [](const DrawList* a, const DrawList* b) {
        return a->sortOrder < b->sortOrder;
    });
    int W = window_.drawableWidth(), H = window_.drawableHeight();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, W, H);
    glm::mat4 vp = glm::ortho(0.0f, static_cast<float>(W), 0.0f, static_cast<float>(H), -1.0f, 1.0f);
    GlyphAtlas& atlas = text_.atlas();
    const std::shared_ptr<Texture>& atlasTex = atlas.texture();
    // Set each frame because world text, which shares this atlas, switches it to bilinear.
    atlasTex->filterMode = FilterMode::Point;
    // A spot of the atlas that is white, so a quad without a texture shows its plain colour.
    glm::vec2 white = atlas.whiteUv();
    // Everything is collected first, then drawn in as few batches as keep the picture.
    overlay_.Clear();
    overlayClips_.clear();
    // Carried on from item to item: a clip holds until the next ClipRect, even across lists, so a
    // list that sets one has to end it with an empty rect.
    OverlayBatcher::Key key;
    auto addText = [&](glm::vec2 offset, const glm::vec4& color) {
        glm::u8vec4 col = ToBytes(color);
        for (const auto& q : textQuads_) {
            BatchVertex v[4] = {{glm::vec3(q.corners[0] + offset, 0), {q.uvMin.x, q.uvMin.y}, col},
                                {glm::vec3(q.corners[1] + offset, 0), {q.uvMin.x, q.uvMax.y}, col},
                                {glm::vec3(q.corners[2] + offset, 0), {q.uvMax.x, q.uvMax.y}, col},
                                {glm::vec3(q.corners[3] + offset, 0), {q.uvMax.x, q.uvMin.y}, col}};
            overlay_.Add(key, v);
        }
    };
    for (const DrawList* list : lists) {
        for (const DrawItem& item : list->items) {
            if (auto* q = std::get_if<DrawQuad>(&item)) {
                // Plain white needs no texture read: the default material's plain quads use the solid shader.
                key.material = q->material ? q->material : q->texture == 0 ? uiSolidMaterial_.get() : uiMaterial_.get();
                glm::vec2 uv[4];
                if (q->texture == 0) {
                    key.texture = atlasTex;
                    for (auto& u : uv) u = white;
                } else {
                    // An id without a texture shows as magenta. A found texture is wrapped in a
                    // shared_ptr that owns nothing, so it must stay alive until this method has
                    // drawn it.
                    Texture* t = Texture::FromId(q->texture);
                    if (t == atlasTex.get()) key.texture = atlasTex;
                    else if (!t) key.texture = Texture::Magenta();
                    // Draw lists carry ids; find the owning pointer through the texture's own share.
                    else key.texture = std::shared_ptr<Texture>(std::shared_ptr<Texture>(), t);
                    for (int i = 0; i < 4; ++i) uv[i] = q->uvs[i];
                }
                glm::u8vec4 col = ToBytes(q->color);
                BatchVertex v[4];
                for (int i = 0; i < 4; ++i) v[i] = {glm::vec3(q->corners[i], 0.0f), uv[i], col};
                overlay_.Add(key, v);
            } else if (auto* run = std::get_if<TextRun>(&item)) {
                textQuads_.clear();
                text_.BuildQuads(*run, textQuads_);
                if (textQuads_.empty()) continue;
                key.material = uiMaterial_.get();
                key.texture = atlasTex;
                // Shadow, outline and fill are added in this order, so each covers the one before
                // it. A shadow without an offset would be hidden by the text and is left out.
                if (run->shadowOffset != glm::vec2(0.0f) && run->shadowColor.a > 0)
                    addText(run->shadowOffset, run->shadowColor);
                if (run->outlineWidth > 0 && run->outlineColor.a > 0) {
                    float w = run->outlineWidth;
                    const glm::vec2 dirs[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
                    for (auto d : dirs) addText(d * w, run->outlineColor);
                }
                addText({0, 0}, run->color);
            } else if (auto* clip = std::get_if<ClipRect>(&item)) {
                glm::vec2 size = clip->max - clip->min;
                // An empty rect is the signal to stop clipping, not to hide everything; -1 stands
                // for no clip.
                if (size.x <= 0 || size.y <= 0) {
                    key.clip = -1;
                } else {
                    key.clip = static_cast<int>(overlayClips_.size());
                    overlayClips_.push_back(*clip);
                }
            }
        }
    }
    int scissor = -1;
    for (const auto& b : overlay_.batches()) {
        // The scissor is touched only when the clip changes from one batch to the next. It starts
        // as off, the state RenderCamera leaves behind.
        if (b.key.clip != scissor) {
            scissor = b.key.clip;
            if (scissor < 0) {
                glDisable(GL_SCISSOR_TEST);
            } else {
                const ClipRect& c = overlayClips_[static_cast<size_t>(scissor)];
                glm::vec2 size = c.max - c.min;
                glEnable(GL_SCISSOR_TEST);
                // The origin is cut down to a whole pixel and the size rounded: a rect from x 10.7
                // that is 99.6 wide starts at 10 and is 100 wide.
                glScissor(static_cast<GLint>(c.min.x), static_cast<GLint>(c.min.y), static_cast<GLsizei>(size.x + 0.5f),
                          static_cast<GLsizei>(size.y + 0.5f));
            }
        }
        batchMaterial_ = b.key.material;
        batchTexture_ = b.key.texture;
        overlay_.ForEachQuad(b, [&](const std::array<BatchVertex, 4>& q) {
            const BatchVertex v[4] = {q[0], q[1], q[2], q[3]};
            batch_.Add(v);
        });
        // Flushed per batch, so that its quads are drawn under the scissor and material set just
        // above.
        FlushBatch(vp);
    }
    glDisable(GL_SCISSOR_TEST);
    batchMaterial_ = nullptr;
    batchTexture_.reset();
    // Lets go of the quads and of the texture pointers held in their keys.
    overlay_.Clear();
}

// Fills the target, or the screen if target is null, with source drawn through the material. Does
// nothing when the window is closed or the target cannot be bound.
void RenderSystem::Blit(const std::shared_ptr<Texture>& source, RenderTexture* target, Material& material) {
    if (!window_.isOpen()) return;
    int w = window_.drawableWidth(), h = window_.drawableHeight();
    if (target) {
        if (!target->Bind()) return;
        w = target->width();
        h = target->height();
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, w, h);
    // Maps 0..1 onto the whole viewport, so the quad's corners have the same numbers as its
    // texture coordinates whatever the target's size.
    glm::mat4 vp = glm::ortho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
    glm::u8vec4 col{255, 255, 255, 255};
    BatchVertex v[4] = {{{0, 0, 0}, {0, 0}, col}, {{0, 1, 0}, {0, 1}, col}, {{1, 1, 0}, {1, 1}, col}, {{1, 0, 0}, {1, 0}, col}};
    FlushBatch(vp);
    batch_.Add(v);
    batchMaterial_ = &material;
    // Handed over as the batch's texture, so it takes the place of the material's own main texture
    // without changing the material.
    batchTexture_ = source;
    FlushBatch(vp);
    batchMaterial_ = nullptr;
    batchTexture_.reset();
    // The screen is bound on return, whichever target was drawn to, so a caller that goes on
    // drawing off-screen has to bind its target again.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace qe
