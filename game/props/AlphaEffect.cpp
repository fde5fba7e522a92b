/*
 * Redraws its camera's picture through a material built from the shader named in `shader`.
 * OnEnable and OnDisable add and remove the effect on the camera, and OnRenderImage refreshes the
 * material's inputs before each blit, so changes to `alpha` or the background colour show on the
 * next picture.
 */
#include "game/props/AlphaEffect.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcess.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"

namespace qx {

QE_REGISTER_COMPONENT(AlphaEffect);

void AlphaEffect::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, alpha);
    QE_FIELD(v, shader);
}

void AlphaEffect::Awake() {
    material_ = qe::Material::Create(shader);
    // Kept so that OnRenderImage can tell when `shader` has changed and call Awake again to
    // rebuild the material.
    madeFrom_ = shader;
    material_->name = "AlphaEffect (hidden)";
}

void AlphaEffect::OnEnable() {
    camera_ = GetComponent<qe::Camera>();
    qe::PostProcess::Add(camera_, this);
}

// Remove gets the same pointer that OnEnable gave to Add, so camera_ is cleared only afterwards.
void AlphaEffect::OnDisable() {
    qe::PostProcess::Remove(camera_, this);
    camera_ = nullptr;
}

void AlphaEffect::OnRenderImage(qe::RenderSystem& render, qe::RenderTexture& source,
                                qe::RenderTexture* destination) {
    // A shader changed after creation takes effect on the next picture.
    if (!material_ || madeFrom_ != shader) Awake();
    if (camera_) material_->SetColor("_Background", camera_->backgroundColor);
    material_->SetFloat("_Alpha", alpha);
    render.Blit(source.texture(), destination, *material_);
}

}  // namespace qx
