/*
 * Drives a three-part machine from one phase in radians. Start picks a random phase, scales the
 * object, gathers the renderers and, for a non-zero distance index, swaps texture coordinates.
 * Update then decides whether the pump runs, moves the phase on through Advance and derives the
 * part angles from it, so the parts cannot drift apart.
 */
#include "game/level/OilPump.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/MeshFilter.h"

namespace qx {

QE_REGISTER_COMPONENT(OilPump);

namespace {
constexpr float Pi = 3.14159265f;
constexpr float TwoPi = 6.2831855f;

// Switches a mesh to texture coordinate set `index` (1 = the first set; 2 to 4
// the further sets, kept after the first two in the mesh's colour channels).
void UseTextureSet(qe::Transform* t, int index) {
    if (!t || index <= 1) return;
    auto* filter = t->gameObject()->GetComponent<qe::MeshFilter>();
    if (!filter || !filter->mesh) return;
    // The mesh is copied before its coordinates change, because other objects may share the same
    // data.
    auto mesh = std::make_shared<qe::MeshData>(*filter->mesh);
    if (index == 2 && mesh->uv2.size() == mesh->uv.size()) mesh->uv = mesh->uv2;
    else if (index >= 3 && mesh->colors.size() == mesh->uv.size())
        for (size_t i = 0; i < mesh->uv.size(); ++i)
            mesh->uv[i] = index == 3 ? glm::vec2(mesh->colors[i].x, mesh->colors[i].y)
                                     : glm::vec2(mesh->colors[i].z, mesh->colors[i].w);
    ++mesh->version;
    filter->mesh = mesh;
}
}  // namespace

void OilPump::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, balast);
    QE_FIELD(v, handle);
    QE_FIELD(v, motor);
    QE_FIELD(v, distanceIndex);
}

float OilPump::Advance(float time, float frameTime) {
    const float d = frameTime * 1.5f;
    // Overshoot past a full turn is dropped; negative phases from Start simply climb through zero.
    // A 0.02 s frame adds 0.03, or 0.0525 between a quarter and three quarters of the turn.
    if (time >= TwoPi) return 0.0f;
    return time + (time > Pi * 0.5f && time < Pi * 1.5f ? d * 1.75f : d);
}

void OilPump::Start() {
    time_ = qe::Random::Range(-0.4f, 0.4f);
    const float back = 0.05f * static_cast<float>(distanceIndex);
    // Index 4 gives a factor between 0.7 and 0.9, index 0 one between 0.9 and 1.1.
    transform()->SetLocalScale(transform()->localScale() * qe::Random::Range(0.9f - back, 1.1f - back));
    for (qe::Renderer* r : gameObject()->GetComponentsInChildren<qe::Renderer>(true)) renderers_.emplace_back(r);
    if (distanceIndex != 0)
        for (qe::Transform* t : {transform(), balast.get(), handle.get(), motor.get()}) UseTextureSet(t, distanceIndex);
}

bool OilPump::Seen() const {
    for (const auto& r : renderers_)
        if (r && r->isVisible()) return true;
    return false;
}

void OilPump::Update() {
    // Visibility reaches only behaviours beside a renderer: a pump drawn by its parts asks them.
    if (!GetComponent<qe::Renderer>()) running_ = Seen();
    // The phase is kept while stopped, so motion resumes where it paused.
    if (!running_) return;
    time_ = Advance(time_, qe::Time::deltaTime());
    if (motor) motor->SetLocalEulerAngles({0, 0, -57.29578f * time_});
    if (balast) balast->SetLocalEulerAngles({0, 0, -30.0f * std::sin(time_)});
    if (handle) handle->SetLocalEulerAngles({0, 0, -16.5f * std::cos(time_) - 4.0f});
}

}  // namespace qx
