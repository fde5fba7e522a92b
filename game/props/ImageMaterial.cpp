/*
 * SetApplied writes the material, or null, into the images listed at that moment; after changing
 * either, call it again.
 */
#include "game/props/ImageMaterial.h"

#include "engine/core/ComponentRegistry.h"

namespace qx {

QE_REGISTER_COMPONENT(ImageMaterial);

void ImageMaterial::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    VisitField(v, "material", material_);
    VisitField(v, "images", images_);
}

void ImageMaterial::SetApplied(bool v) {
    applied_ = v;
    for (auto& image : images_)
        if (image) image->material = v ? material_ : nullptr;
}

}  // namespace qx
