#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/VisibilitySystem.h"

namespace qe {
namespace {
std::vector<Renderer*>& Renderers() {
    static std::vector<Renderer*> list;
    return list;
}
}  // namespace

Renderer::~Renderer() {
    if (registered_) std::erase(Renderers(), this);
}

const std::vector<Renderer*>& Renderer::all() { return Renderers(); }

const std::shared_ptr<Material>& Renderer::material() const {
    static const std::shared_ptr<Material> none;
    return materials.empty() ? none : materials.front();
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
    if (materials.empty()) materials.push_back(std::move(m));
    else materials.front() = std::move(m);
}

void Renderer::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, materials);
    QE_FIELD(v, sortingOrder);
    QE_FIELD(v, castShadows);
    QE_FIELD(v, receiveShadows);
}

void Renderer::OnEnable() {
    if (!registered_) {
        Renderers().push_back(this);
        registered_ = true;
    }
    // Visibility is worked out every frame even when nothing is drawn.
    if (Engine* e = Engine::current()) e->GetSubsystem<VisibilitySystem>();
}

std::vector<Ref<GameObject>>& Renderer::hiddenByDisable() {
    static std::vector<Ref<GameObject>> list;
    return list;
}

void Renderer::OnDisable() {
    if (registered_) {
        std::erase(Renderers(), this);
        registered_ = false;
    }
    // A seen renderer switched off is no longer seen: its object hears so in the
    // next visibility pass (not from inside this call, which may be mid-teardown).
    if (visible_ && gameObject()) hiddenByDisable().emplace_back(gameObject());
    visible_ = false;
}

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
