/*
 * Maps an avatar name to a content path and puts that picture on the image, fitted into the
 * image's present size. The path now shown is remembered, so setting the same avatar again does no
 * work.
 */
#include "game/ui/AvatarImage.h"

#include "engine/core/ComponentRegistry.h"
#include <cctype>

#include "engine/platform/ContentStore.h"
#include "engine/ui/RectTransform.h"
#include "game/core/PlayerState.h"
#include "game/ui/MenuUi.h"

namespace qx {

QE_REGISTER_COMPONENT(AvatarImage);

void AvatarImage::Fields(qe::FieldVisitor& v) {
    qe::Behaviour::Fields(v);
    QE_FIELD(v, image);
}

// A missing or empty name becomes the default avatar's name and then passes the same checks. "07"
// gives "Avatars/07" if the content has it, while "7" or "abc" gives DefaultPicture.
std::string AvatarImage::PicturePath(const std::optional<std::string>& avatar) {
    std::string name = avatar && !avatar->empty() ? *avatar : std::string(PlayerState::DefaultAvatar);
    // Names are two digits; anything else is not a picture of ours.
    bool digits = name.size() == 2 && std::isdigit(static_cast<unsigned char>(name[0])) &&
                  std::isdigit(static_cast<unsigned char>(name[1]));
    if (digits && qe::ContentStore::Exists("Avatars/" + name)) return "Avatars/" + name;
    return DefaultPicture;
}

void AvatarImage::SetAvatar(const std::optional<std::string>& avatar) {
    std::string path = PicturePath(avatar);
    if (path == shown_ || !image) return;
    // The path is stored only after the picture was really set, so a failed load is tried again on
    // the next call.
    if (auto* rect = image->gameObject()->GetComponent<qe::RectTransform>())
        if (MenuUi::Picture(image.get(), path, rect->sizeDelta)) shown_ = path;
}

}  // namespace qx
