/*
 * Fetches the device's push token and stores it through the base class, which registers it if
 * changed.
 */
#include "game/notifications/NotificationManagerImpl.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/platform/AndroidHelper.h"

namespace qx {

QE_REGISTER_COMPONENT(NotificationManagerImpl);

void NotificationManagerImpl::Initialize() {
    // The token may come after this component is destroyed; the reference then tests false and
    // nothing is saved.
    qe::Ref<NotificationManagerImpl> self(this);
    AndroidHelper::getFCMToken([self](const std::string& token) {
        if (self) self->OnTokenReceived(token);
    });
}

void NotificationManagerImpl::OnTokenReceived(const std::string& token) { Save("fcm", token); }

}  // namespace qx
