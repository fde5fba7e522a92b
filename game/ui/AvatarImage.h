#pragma once
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/Image.h"

namespace qx {

// A player's avatar picture: "Avatars/<number>" when the content has it,
// else the default face (the classic driver's head), so an offline profile
// or an unknown number still shows someone.
class AvatarImage : public qe::Behaviour {
    QE_COMPONENT(AvatarImage)

    qe::Ref<qe::Image> image;

    AvatarImage() = default;
    AvatarImage(const AvatarImage& o) : qe::Behaviour(o), image(o.image) {}

    static constexpr const char* DefaultPicture = "Textures/Driver/classic/head";
    // The content picture an avatar name shows.
    static std::string PicturePath(const std::optional<std::string>& avatar);
    void SetAvatar(const std::optional<std::string>& avatar);
    // The picture now shown ("" before the first SetAvatar).
    const std::string& shown() const { return shown_; }
    void Fields(qe::FieldVisitor& v) override;

private:
    std::string shown_;
};

}  // namespace qx
