#include "game/ghosts/GhostRenderer.h"

#include <unordered_map>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Projector.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"

namespace qx {

void GhostRenderer::Awake() {
    MakeGhostMaterials();
    SwitchOffEffects();
    ApplyAlpha();
}

void GhostRenderer::LateUpdate() { ApplyAlpha(); }

void GhostRenderer::MakeGhostMaterials() {
    std::shared_ptr<qe::Shader> shader = qe::Shader::Find(GhostShaderName);
    std::unordered_map<const qe::Material*, std::shared_ptr<qe::Material>> copies;
    ghostMaterials_.clear();
    for (qe::Renderer* renderer : gameObject()->GetComponentsInChildren<qe::Renderer>(true)) {
        for (std::shared_ptr<qe::Material>& material : renderer->materials) {
            if (!material) continue;
            auto& copy = copies[material.get()];
            if (!copy) {
                copy = std::make_shared<qe::Material>(*material);
                copy->name = material->name + " (Ghost)";
                copy->SetShader(shader);
                copy->SetRenderQueue(GhostRenderQueue);
                ghostMaterials_.push_back(copy);
            }
            material = copy;
        }
        // A see-through ghost throws no shadow of its own.
        renderer->castShadows = false;
    }
}

void GhostRenderer::SwitchOffEffects() {
    // No dust or smoke from the ghost. A particle system on the ghost's own
    // object is switched off alone, so the ghost itself stays active.
    for (qe::ParticleSystem* particles : gameObject()->GetComponentsInChildren<qe::ParticleSystem>()) {
        if (particles->gameObject() == gameObject()) particles->SetEnabled(false);
        else particles->gameObject()->SetActive(false);
    }
    // The blob shadow is a projector under the vehicle.
    for (qe::Projector* projector : gameObject()->GetComponentsInChildren<qe::Projector>(true))
        projector->SetEnabled(false);
}

void GhostRenderer::ApplyAlpha() {
    for (auto& material : ghostMaterials_)
        if (material->GetFloat(AlphaProperty) != alpha || !material->HasProperty(AlphaProperty))
            material->SetFloat(AlphaProperty, alpha);
}

QE_REGISTER_COMPONENT(GhostRenderer);

}  // namespace qx
