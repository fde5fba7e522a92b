/*
 * Gives static access to the push manager, typed as the base class so that callers do not depend
 * on the platform's implementation.
 */
#pragma once
#include "game/core/ManagerWrapper.h"
#include "game/notifications/BaseNotificationManagerImpl.h"
#include "game/notifications/NotificationManagerImpl.h"

namespace qx {

// Static facade of the push-notification manager.
class NotificationManager : public ManagerWrapper<BaseNotificationManagerImpl, NotificationManagerImpl> {
public:
    static std::string Service() { return instance()->Service(); }
    static std::string Token() { return instance()->Token(); }
    // The token can arrive after this returns, so Token() may still give the earlier one.
    static void Initialize() { instance()->Initialize(); }
    static bool HasPrompted() { return instance()->HasPrompted(); }
    static void Prompt() { instance()->Prompt(); }
};

}  // namespace qx
