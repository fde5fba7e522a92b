#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"

namespace qx {

// The see-through look of a ghost vehicle. When created it gives every
// renderer of the vehicle (inactive ones included) ghost copies of its
// materials, switches off the vehicle's particle systems and blob shadow,
// and after each frame's updates sets the copies' "_Alpha" to `alpha`.
class GhostRenderer final : public qe::Behaviour {
    QE_COMPONENT(GhostRenderer)

    // Name of the ghost shader and of its opacity property.
    static constexpr const char* GhostShaderName = "Sprites/Ghost";
    static constexpr const char* AlphaProperty = "_Alpha";
    // Drawn after the opaque world, before ordinary transparent objects.
    static constexpr int GhostRenderQueue = 2450;

    // Opacity of the ghost, 0 to 1; the run controller sets it every frame.
    float alpha = 0.8f;

    // One ghost copy per distinct source material, shared by every renderer
    // that used that material.
    const std::vector<std::shared_ptr<qe::Material>>& ghostMaterials() const { return ghostMaterials_; }

    void Awake() override;
    void LateUpdate() override;

private:
    void MakeGhostMaterials();
    void SwitchOffEffects();
    void ApplyAlpha();

    std::vector<std::shared_ptr<qe::Material>> ghostMaterials_;
};

}  // namespace qx
