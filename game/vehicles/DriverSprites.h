#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"

namespace qx {

class Driver;

// Draws the driver's look with sprites: each body part's renderer shows the
// picture named after the part's mesh ("Meshes/Driver/racer/head" is drawn
// with "Textures/Driver/racer/head"), and follows style changes through the
// driver's `onMeshChanged`. Sits on the driver's object.
class DriverSprites final : public qe::Behaviour {
    QE_COMPONENT(DriverSprites)

    struct Part {
        std::string part;  // the driver's field name ("head", "leftShank")
        qe::Ref<qe::SpriteRenderer> renderer;
        void Fields(qe::FieldVisitor& v) {
            QE_FIELD(v, part);
            QE_FIELD(v, renderer);
        }
    };
    std::vector<Part> parts;

    // The picture that draws a mesh path: "Meshes/" becomes "Textures/".
    static std::string PictureFor(const std::string& mesh);

    // Shows `mesh`'s picture on the part's renderer; a mesh without a
    // picture keeps what the part shows and logs a warning.
    void ShowMesh(const std::string& part, const std::string& mesh);

    void Awake() override;
    void OnDestroy() override;
    void Fields(qe::FieldVisitor& v) override;

private:
    qe::Ref<Driver> driver_;
};

}  // namespace qx
