#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"

namespace qe {

// Something drawn by cameras: meshes, sprites, particle systems, text. Knows its
// world bounds, its materials and whether any camera sees it.
class Renderer : public Behaviour {
public:
    enum class Kind { Mesh, Sprite, Particles, Text };
    ~Renderer() override;

    std::vector<std::shared_ptr<Material>> materials;
    // Within the transparent queue, lower orders draw first, then farther first.
    int sortingOrder = 0;
    bool castShadows = true;
    bool receiveShadows = true;
    // An opaque shape that hides what lies behind it: points along its top
    // edge (local space, in outline order), the shape solid from them straight
    // down past the local height `occluderFloor`. Empty: it hides nothing.
    std::vector<glm::vec3> occluderTop;
    float occluderFloor = 0.0f;
    // A backdrop mesh: screen rows that the occluders in front of it hide all
    // the way across a band of columns are not drawn at all (a software
    // renderer would test each of those pixels against the depth only to
    // throw it away).
    bool clippedByOccluders = false;

    const std::shared_ptr<Material>& material() const;
    void SetMaterial(std::shared_ptr<Material> m);

    // True while any enabled camera's frustum holds the bounds (as of the
    // last visibility pass).
    bool isVisible() const {
        if (!watchedByCall_) WatchFromQuery();
        return visible_;
    }
    // World-space axis-aligned bounds; false when there is nothing to draw.
    virtual bool WorldBounds(glm::vec3& min, glm::vec3& max) const = 0;
    virtual Kind kind() const = 0;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPlacementChanged() override;

    static const std::vector<Renderer*>& all();
    // Visibility bookkeeping (the visibility pass).
    void SetVisibleFlag(bool v) { visible_ = v; }
    // Objects whose visible renderer was disabled since the last pass.
    static std::vector<Ref<GameObject>>& hiddenByDisable();

protected:
    Renderer() { SetNotifiedOfMoves(); }
    Renderer(const Renderer& o)
        : Behaviour(o), materials(o.materials), sortingOrder(o.sortingOrder), castShadows(o.castShadows),
          receiveShadows(o.receiveShadows), occluderTop(o.occluderTop), occluderFloor(o.occluderFloor),
          clippedByOccluders(o.clippedByOccluders) {
        SetNotifiedOfMoves();
    }
    // Box of a local-space box under the object's transform.
    bool TransformBounds(const glm::vec3& lmin, const glm::vec3& lmax, glm::vec3& min, glm::vec3& max) const;

private:
    friend class RendererIndex;
    friend class VisibilitySystem;
    // What the bounds depend on besides the transform.
    struct Picture {
        const void* source = nullptr;  // sprite, mesh or text measurer
        uint64_t detail = 0;           // mesh version and size, text hash
        glm::vec4 rect{0.0f};
        glm::vec2 pivot{0.0f};
        float pixelsPerUnit = 0.0f;
        bool live = false;             // changes every frame (live particles)
        bool operator==(const Picture& o) const {
            return source == o.source && detail == o.detail && rect == o.rect && pivot == o.pivot &&
                   pixelsPerUnit == o.pixelsPerUnit && !live && !o.live;
        }
    };
    Picture CurrentPicture() const;
    // The first isVisible() call: from then on the visibility pass keeps the
    // flag of this renderer up to date.
    void WatchFromQuery() const;

    bool visible_ = false;
    bool registered_ = false;
    // Visibility-pass bookkeeping.
    enum class StampKind : uint8_t { Unknown, Mesh, Sprite, Text, Particles };
    StampKind stampKind_ = StampKind::Unknown;
    // Only renderers someone can hear about are followed by the visibility
    // pass: those beside a behaviour with visibility callbacks, and those
    // whose flag has been asked for.
    bool watched_ = false;
    mutable bool watchedByCall_ = false;
    uint32_t addedPass_ = 0;  // visibility passes run before it was registered
    bool queued_ = false;     // waiting for its bounds to be worked out again
    bool hasBounds_ = false;
    bool wide_ = false;
    int column0_ = 1, column1_ = 0;  // filed in these columns (none while column0_ > column1_)
    uint32_t reported_ = 0;   // query set that last reported it
    uint64_t registration_ = 0;  // order of registration, for callback order
    Picture picture_;
    glm::vec3 boundsMin_{0.0f}, boundsMax_{0.0f};
};

}  // namespace qe
