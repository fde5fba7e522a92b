#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Subsystem.h"
#include "engine/render/Bitmap.h"
#include "engine/render/OverlayBatcher.h"
#include "engine/render/QuadBatch.h"
#include "engine/render/TextEngine.h"
#include "engine/render/Window.h"

namespace qe {

class Camera;
class InputSystem;
class Material;
class MeshRenderer;
class RenderTexture;
class Renderer;
class Shader;
class Texture;
class SpriteRenderer;
class TextRenderer;

// The renderer: owns the window and its GL context, handles window events
// (the input layer reads SDL's queue and hands them over),
// draws every enabled camera (lowest depth first) and then the UI draw lists
// above the scene. Without a context (--no-render, or no GL available) it
// does nothing but keep the frame's draw lists from piling up.
class RenderSystem final : public Subsystem {
public:
    RenderSystem();
    ~RenderSystem() override;

    // True when a GL context exists and frames are drawn.
    bool hasGraphics() const { return window_.isOpen(); }
    // Why there is no context, when there is none.
    const std::string& error() const { return error_; }
    Window& window() { return window_; }
    TextEngine& text() { return text_; }

    void Render() override;
    int order() const override { return 100; }

    // Reads the next drawn frame back (before it is shown) into lastFrame().
    void CaptureNextFrame() { capture_ = true; }
    // Reads back frame number `frame` (Time::frameCount) when it is drawn.
    void CaptureFrame(int frame) { captureFrame_ = frame; }
    const Bitmap& lastFrame() const { return lastFrame_; }

    // Draws one camera now (into its target texture, or the screen).
    void RenderCamera(Camera& camera);
    // Full-screen pass: draws `source` through `material` (as "_MainTex") into
    // `target` (null: the screen).
    void Blit(const std::shared_ptr<Texture>& source, RenderTexture* target, Material& material);

    struct Stats {
        int drawCalls = 0;
        int batchedQuads = 0;
        int renderersDrawn = 0;
        int shadowMapsKept = 0;  // cameras whose shadow map was reused, its pass skipped
        int64_t occludedPixels = 0;  // pixels of backdrop draws left out as hidden behind occluders
    };
    // Counts of the last drawn frame.
    const Stats& stats() const { return stats_; }

    // The one directional light of lit shaders (direction the light travels).
    glm::vec3 lightDirection = glm::normalize(glm::vec3(0.3f, -0.6f, 0.75f));
    glm::vec4 lightColor{1.0f, 0.97f, 0.92f, 1.0f};
    glm::vec4 ambientLight{0.45f, 0.47f, 0.52f, 1.0f};
    // Real shadows (QualitySettings::shadows() not Disable): a depth map from the
    // light over this distance in front of each camera, this many pixels square.
    // The map covers only the shadow receivers in view, so 512 gives the
    // ground finer shadows than a map over the whole view would at 1024.
    float shadowDistance = 60.0f;
    int shadowMapSize = 512;

private:
    struct Item;
    // Window and application events from the input layer; true when taken here.
    bool HandleWindowEvent(const void* sdlEvent);
    InputSystem* input_ = nullptr;
    bool UseMaterial(const Material& m, const std::shared_ptr<Texture>& mainTex, const glm::mat4& model,
                     const glm::mat4& viewProjection, bool flipWinding = false);
    void FlushBatch(const glm::mat4& viewProjection);
    // Appends a world text's glyph quads (outline first) to the batch.
    // Appends a sprite's quad (world corners, flipped UVs, tint) to the batch.
    void AddSprite(const SpriteRenderer& sprite);
    void AddWorldText(const TextRenderer& text);
    void DrawOverlay();
    void DrawProjectors(Camera& camera, const glm::mat4& viewProjection);
    // Draws the shadow casters seen by `camera` into the shadow map; false when shadows are off.
    bool RenderShadowMap(Camera& camera);
    bool EnsureShadowMap(int size);
    void BindShadowMap(Shader& shader, int unit);
    // Rows hidden behind the occluders among `opaque`, per band of columns of
    // the camera's viewport (see Renderer::occluderTop); false when none hides anything.
    bool FindOccludedRows(const Camera& camera, const glm::mat4& viewProjection, const std::vector<Renderer*>& opaque,
                          int width, int height);
    // Draws a backdrop mesh's sub-mesh band by band above the hidden rows.
    void DrawAboveOccluders(const Camera& camera, MeshRenderer& renderer, size_t subMesh, const glm::vec4& pixelRect);

    Window window_;
    std::string error_;
    TextEngine text_;
    QuadBatch batch_;
    const Material* batchMaterial_ = nullptr;
    std::shared_ptr<Texture> batchTexture_;
    std::shared_ptr<Material> uiMaterial_;
    std::shared_ptr<Material> uiSolidMaterial_;
    std::vector<TextEngine::Quad> textQuads_;
    OverlayBatcher overlay_;
    std::vector<ClipRect> overlayClips_;
    int vsync_ = -1;
    bool presentPending_ = false;  // the last frame is drawn and flushed but not yet shown
    bool capture_ = false;
    int captureFrame_ = -1;
    Bitmap lastFrame_;
    Stats stats_;
    unsigned shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    uint32_t shadowGeneration_ = 0;
    bool shadowsActive_ = false;   // the map holds this camera's shadows
    bool receiving_ = false;       // the mesh being drawn takes shadows
    glm::mat4 worldToShadow_{1.0f};
    // What the shadow map was last drawn from: the light's box and each drawn
    // caster's shape and place (references exactly, places within a quarter of
    // a map texel). While they hold, the map is kept and its pass skipped.
    std::vector<const void*> shadowKeyRefs_, shadowKeyRefsNext_;
    std::vector<float> shadowKeyValues_, shadowKeyValuesNext_;
    std::vector<Renderer*> shadowCasters_, shadowDrawn_;  // kept between frames: no allocation per frame
    bool shadowKept_ = false;
    std::shared_ptr<Material> casterMaterial_;  // sprites: see-through texels cast nothing
    std::shared_ptr<Material> depthMaterial_;   // opaque meshes
    // Hidden rows per band of the current camera (FindOccludedRows).
    static constexpr int kOcclusionBand = 64;  // the software renderer's tile width
    static constexpr int kOcclusionStep = 32;  // hidden rows are cut in steps of this many
    std::vector<int> occludedRows_;  // rows hidden per band for the mesh being drawn
    std::vector<float> occluderTop_;  // an occluder's outline in the world: x, y pairs
    // Each occluder of the current camera: its plane's z and, per band, the
    // rows (first, last) it hides; FindOccludedRows fills it.
    struct OccluderRows {
        float z;
        std::vector<glm::ivec2> bands;
    };
    std::vector<OccluderRows> occluders_;
    std::vector<glm::ivec2> spans_;
    // A backdrop mesh being drawn, cut into runs of triangles: where each run
    // starts in its sub-mesh, and the screen columns it spans.
    struct Chunk {
        uint32_t first, count;
        float x0, x1;
    };
    std::vector<Chunk> chunks_;
};

}  // namespace qe
