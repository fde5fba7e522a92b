/*
 * Stores the push service and token as a pair in the preferences and tells the game server when
 * either one differs from what was stored.
 */
#include "game/notifications/BaseNotificationManagerImpl.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/online/ServerManager.h"

namespace qx {

QE_REGISTER_COMPONENT(BaseNotificationManagerImpl);

std::string BaseNotificationManagerImpl::Service() const { return qe::PlayerPrefs::GetString(NotificationsServiceKey); }

std::string BaseNotificationManagerImpl::Token() const { return qe::PlayerPrefs::GetString(NotificationsTokenKey); }

void BaseNotificationManagerImpl::Save(const std::string& service, const std::string& token) {
    // Compared before the writes below, which would otherwise make the old and new values equal.
    bool changed = service != Service() || token != Token();
    qe::PlayerPrefs::SetString(NotificationsServiceKey, service);
    qe::PlayerPrefs::SetString(NotificationsTokenKey, token);
    qe::PlayerPrefs::Save();
    if (changed) ServerManager::RegisterDevice(service, token);
}

// Local only: the server is not told. With the stored pair gone, saving the same token later
// registers it again.
void BaseNotificationManagerImpl::Delete() {
    qe::PlayerPrefs::DeleteKey(NotificationsServiceKey);
    qe::PlayerPrefs::DeleteKey(NotificationsTokenKey);
    qe::PlayerPrefs::Save();
}

}  // namespace qx
