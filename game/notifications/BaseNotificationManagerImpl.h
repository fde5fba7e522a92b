#pragma once
#include <string>

#include "engine/core/Behaviour.h"

namespace qx {

// Push registration without a platform: keeps the push service name and
// token in the preferences and registers them with the game server when
// they change.
class BaseNotificationManagerImpl : public qe::Behaviour {
    QE_COMPONENT(BaseNotificationManagerImpl)

    static constexpr const char* NotificationsServiceKey = "NotificationsService";
    static constexpr const char* NotificationsTokenKey = "NotificationsToken";

    std::string Service() const;
    std::string Token() const;
    virtual void Initialize() {}
    virtual bool HasPrompted() const { return true; }
    virtual void Prompt() {}
    void Save(const std::string& service, const std::string& token);
    void Delete();
};

}  // namespace qx
