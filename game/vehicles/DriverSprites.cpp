/*
 * Shows the driver's meshes as flat pictures by turning each mesh path into a texture path and
 * loading a sprite from it. Awake finds the driver, draws the meshes it already has, then hooks
 * its change callback so later style changes arrive part by part. OnDestroy takes the hook off
 * again.
 */
#include "game/vehicles/DriverSprites.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/platform/ContentStore.h"
#include "engine/render/Sprite.h"
#include "game/vehicles/Driver.h"

namespace qx {

QE_REGISTER_COMPONENT(DriverSprites);

namespace {

// These names must match the ones Driver::SetStyle reports; an unknown name gives null and Awake
// skips that entry.
const std::string* MeshOf(const Driver& d, const std::string& part) {
    if (part == "head") return &d.head;
    if (part == "body") return &d.body;
    if (part == "rightUpperArm") return &d.rightUpperArm;
    if (part == "rightForearm") return &d.rightForearm;
    if (part == "leftUpperArm") return &d.leftUpperArm;
    if (part == "leftForearm") return &d.leftForearm;
    if (part == "rightThigh") return &d.rightThigh;
    if (part == "rightShank") return &d.rightShank;
    if (part == "leftThigh") return &d.leftThigh;
    if (part == "leftShank") return &d.leftShank;
    return nullptr;
}

}  // namespace

std::string DriverSprites::PictureFor(const std::string& mesh) {
    static const std::string meshes = "Meshes/";
    // "Meshes/a/head" becomes "Textures/a/head"; a path without the prefix is used unchanged.
    if (mesh.compare(0, meshes.size(), meshes) == 0) return "Textures/" + mesh.substr(meshes.size());
    return mesh;
}

void DriverSprites::ShowMesh(const std::string& part, const std::string& mesh) {
    // An empty mesh leaves the sprite as it is, so at startup a part keeps the one it came with.
    // Clearing is done by the hook below.
    if (mesh.empty()) return;
    const std::string picture = PictureFor(mesh);
    for (Part& p : parts) {
        // The search goes on after a match, since several entries may draw the same part.
        if (p.part != part || !p.renderer) continue;
        if (p.renderer->sprite && p.renderer->sprite->texture && p.renderer->sprite->texture->name() == picture)
            continue;
        // A missing picture is logged and the old sprite stays.
        if (!qe::ContentStore::Exists(picture)) {
            qe::Log::Warning(qe::Format("DriverSprites: no picture \"{0}\" for the driver's {1}", picture, part));
            continue;
        }
        p.renderer->sprite = qe::Sprite::Load(picture);
    }
}

void DriverSprites::Awake() {
    driver_ = GetComponent<Driver>();
    if (!driver_) driver_ = GetComponentInParent<Driver>();
    if (!driver_) {
        qe::Log::Warning("DriverSprites: no Driver on the object or above it");
        return;
    }
    // Needed because the hook reports only later changes.
    for (const Part& p : parts)
        if (const std::string* mesh = MeshOf(*driver_, p.part)) ShowMesh(p.part, *mesh);
    // The hook holds a handle, never this pointer: copies of the driver keep
    // working and a removed listener is simply skipped.
    qe::Ref<DriverSprites> self(this);
    // The driver has one callback, so this replaces any listener set before.
    driver_->onMeshChanged = [self](const std::string& part, const std::string& mesh) {
        if (!self) return;
        // A style without a mesh for a part leaves that part bare.
        if (mesh.empty()) {
            for (Part& p : self->parts)
                if (p.part == part && p.renderer) p.renderer->sprite = nullptr;
            return;
        }
        self->ShowMesh(part, mesh);
    };
}

void DriverSprites::OnDestroy() {
    if (driver_) driver_->onMeshChanged = nullptr;
}

void DriverSprites::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, parts);
}

}  // namespace qx
