/*
 * Keeps the shared list of enabled renderers in step with RendererIndex, and condenses what a
 * renderer looks like into a Picture. OnEnable enters a renderer in both and records its concrete
 * kind, which CurrentPicture later uses to pick its cast. OnDisable takes it out again, and the
 * destructor does so if it is still entered; registered_ guards all of these steps.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RendererIndex.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/VisibilitySystem.h"

namespace qe {
namespace {
// A function-local static is built on first use, so the list does not depend on the initialization
// order of other files.
std::vector<Renderer*>& Renderers() {
    static std::vector<Renderer*> list;
    return list;
}
uint64_t g_registrations = 0;

// The multiply follows the xor, so the order in which values are mixed in affects the result.
// Overflow simply wraps, as the type is unsigned.
uint64_t Mix(uint64_t h, uint64_t v) { return (h ^ v) * 1099511628211ull; }
// Takes the exact bit pattern, so any change to a float shows, even 0.0 against -0.0.
uint64_t Bits(float f) {
    uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    return w;
}
}  // namespace

Renderer::~Renderer() {
    if (registered_) {
        // Covers destruction without a prior OnDisable; otherwise the list would keep a dangling
        // pointer.
        std::erase(Renderers(), this);
        RendererIndex::Get().Remove(this);
    }
}

Renderer::Picture Renderer::CurrentPicture() const {
    Picture p;
    // The static casts below are sound because stampKind_ is set from the exact dynamic type in
    // OnEnable.
    switch (stampKind_) {
        case StampKind::Mesh: {
            const MeshData* m = static_cast<const MeshRenderer*>(this)->meshData();
            p.source = m;
            // The version fills the high 32 bits and the vertex count is xored into the low ones:
            // version 2 with 4 vertices gives 0x200000004.
            if (m) p.detail = (static_cast<uint64_t>(m->version) << 32) ^ m->vertices.size();
            break;
        }
        case StampKind::Sprite:
            // Without a sprite the picture keeps its default values.
            if (const Sprite* sp = static_cast<const SpriteRenderer*>(this)->sprite.get()) {
                p.source = sp;
                p.rect = sp->rect;
                p.pivot = sp->pivot;
                p.pixelsPerUnit = sp->pixelsPerUnit;
            }
            break;
        case StampKind::Text: {
            auto* t = static_cast<const TextRenderer*>(this);
            uint64_t h = 1469598103934665603ull;
            h = Mix(h, std::hash<std::string>()(t->text));
            h = Mix(h, std::hash<std::string>()(t->font));
            h = Mix(Mix(Mix(h, Bits(t->fontSize)), Bits(t->outlineWidth)), static_cast<uint64_t>(t->alignment));
            // The measurer is part of the picture, so text set with a different one compares as
            // different even when the string and font are equal.
            p.source = TextMeasurer::current();
            p.detail = h;
            break;
        }
        case StampKind::Particles: {
            auto* ps = static_cast<const ParticleSystem*>(this);
            p.detail = static_cast<uint64_t>(ps->main.simulationSpace);
            p.live = ps->particleCount() > 0;  // live particles move every frame
            break;
        }
        case StampKind::Unknown:
            // Nothing is known about what such a type draws, so it is treated as changing all the
            // time.
            p.live = true;
            break;
    }
    return p;
}

const std::vector<Renderer*>& Renderer::all() { return Renderers(); }

void Renderer::WatchFromQuery() const {
    auto* self = const_cast<Renderer*>(this);
    // The flag is set even while unregistered, when the index has no entry to watch.
    self->watchedByCall_ = true;
    if (registered_) RendererIndex::Get().Watch(self);
}

const std::shared_ptr<Material>& Renderer::material() const {
    // The return is by reference, so the empty case needs a null pointer that outlives the call.
    static const std::shared_ptr<Material> none;
    return materials.empty() ? none : materials.front();
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
    // Only the first slot is replaced; any further materials stay as they are.
    if (materials.empty()) materials.push_back(std::move(m));
    else materials.front() = std::move(m);
}

void Renderer::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, materials);
    QE_FIELD(v, sortingOrder);
    QE_FIELD(v, castShadows);
    QE_FIELD(v, receiveShadows);
    QE_FIELD(v, clippedByOccluders);
}

void Renderer::OnEnable() {
    if (!registered_) {
        Renderers().push_back(this);
        registered_ = true;
        // The counter only goes up, so a renderer enabled again gets a new number; the first one
        // ever gets 1.
        registration_ = ++g_registrations;
        // Compares exact types: a class derived from MeshRenderer counts as Unknown, not Mesh.
        // This has to come before the Add call so that the index receives a renderer whose kind is
        // already set.
        const std::type_info& t = typeid(*this);
        stampKind_ = t == typeid(MeshRenderer)       ? StampKind::Mesh
                     : t == typeid(SpriteRenderer)   ? StampKind::Sprite
                     : t == typeid(TextRenderer)     ? StampKind::Text
                     : t == typeid(ParticleSystem)   ? StampKind::Particles
                                                     : StampKind::Unknown;
        RendererIndex::Get().Add(this);
    }
    // Visibility is worked out every frame even when nothing is drawn.
    if (Engine* e = Engine::current()) e->GetSubsystem<VisibilitySystem>();
}

std::vector<Ref<GameObject>>& Renderer::hiddenByDisable() {
    static std::vector<Ref<GameObject>> list;
    return list;
}

void Renderer::OnPlacementChanged() {
    if (registered_) RendererIndex::Get().MarkDirty(this);
}

void Renderer::OnDisable() {
    if (registered_) {
        std::erase(Renderers(), this);
        RendererIndex::Get().Remove(this);
        registered_ = false;
    }
    // A seen renderer switched off is no longer seen: its object hears so in the
    // next visibility pass (not from inside this call, which may be mid-teardown).
    if (visible_ && gameObject()) hiddenByDisable().emplace_back(gameObject());
    // Clearing this also keeps a repeated OnDisable from queueing the object twice.
    visible_ = false;
}

// Computes the world-aligned box around a transformed local box without visiting its eight
// corners: the centre is transformed as a point, and each world half-size sums the absolute matrix
// entries times the local half-sizes. Half-sizes (2, 1, 0) turned 90 degrees about z become (1, 2,
// 0). Each lmin component must not exceed its lmax, or the result comes out inverted.
bool Renderer::TransformBounds(const glm::vec3& lmin, const glm::vec3& lmax, glm::vec3& min, glm::vec3& max) const {
    glm::mat4 m = transform()->localToWorldMatrix();
    glm::vec3 c = glm::vec3(m * glm::vec4((lmin + lmax) * 0.5f, 1.0f));
    glm::vec3 e = (lmax - lmin) * 0.5f;
    glm::vec3 r(0.0f);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i] += std::abs(m[j][i]) * e[j];
    min = c - r;
    max = c + r;
    return true;
}

}  // namespace qe
