#pragma once
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Material.h"

namespace qe {
class Camera;
}

namespace qx {

// Fades its camera's picture toward the camera's background colour: at
// `alpha` 1 the picture is unchanged, at 0 only the background shows. Sits
// on the camera's object.
class AlphaEffect final : public qe::Behaviour, public qe::ImageEffect {
    QE_COMPONENT(AlphaEffect)

    AlphaEffect() = default;
    AlphaEffect(const AlphaEffect& o) : Behaviour(o), alpha(o.alpha), shader(o.shader) {}

    float alpha = 1.0f;
    std::string shader = "Hidden/BlendToBackground";

    void Fields(qe::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnRenderImage(qe::RenderSystem& render, qe::RenderTexture& source, qe::RenderTexture* destination) override;

    const std::shared_ptr<qe::Material>& material() const { return material_; }

private:
    std::shared_ptr<qe::Material> material_;
    qe::Camera* camera_ = nullptr;
    std::string madeFrom_;  // the shader name material_ was made from
};

}  // namespace qx
