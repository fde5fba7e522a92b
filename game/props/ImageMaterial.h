#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"

namespace qx {

// Restyles a group of UI images at once: applied, each draws with `material`;
// unapplied, each goes back to the default UI material.
class ImageMaterial final : public qe::Behaviour {
    QE_COMPONENT(ImageMaterial)

    ImageMaterial() = default;
    ImageMaterial(const ImageMaterial&) = default;

    void Fields(qe::FieldVisitor& v) override;

    bool applied() const { return applied_; }
    void SetApplied(bool v);

    // Set up in code (menus build their lists at run time).
    void SetMaterial(std::shared_ptr<qe::Material> m) { material_ = std::move(m); }
    const std::shared_ptr<qe::Material>& material() const { return material_; }
    void SetImages(std::vector<qe::Ref<qe::Image>> images) { images_ = std::move(images); }
    const std::vector<qe::Ref<qe::Image>>& images() const { return images_; }

private:
    std::shared_ptr<qe::Material> material_;
    std::vector<qe::Ref<qe::Image>> images_;
    bool applied_ = false;
};

}  // namespace qx
