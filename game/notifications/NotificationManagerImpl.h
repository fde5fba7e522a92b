#pragma once
#include "game/notifications/BaseNotificationManagerImpl.h"

namespace qx {

// The platform's push registration: asks the device for its push token,
// which arrives later through OnTokenReceived.
class NotificationManagerImpl : public BaseNotificationManagerImpl {
    QE_COMPONENT(NotificationManagerImpl)

    void Initialize() override;
    void OnTokenReceived(const std::string& token);
};

}  // namespace qx
