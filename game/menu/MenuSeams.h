#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qx {

// What the menu asks of screens and services that are not part of it: the
// store screen, the reward panels, the dressing room, the server client's
// pending records and the platform. Each hook may be set by the subsystem
// that provides it (and by tests). Unset, the server records come from the
// game-server client (nothing pending while there is none), and the rest
// answers as a missing service would: a screen not there yet is logged.
class MenuSeams {
public:
    struct UpdateNotes {
        std::vector<std::string> changelog;
        int32_t bonus = 0;
    };
    struct ServerMessage {
        std::string title;
        std::vector<std::string> messages;
        std::string url;
    };
    struct ServerGift {
        std::string message;
        int32_t gems = 0;
    };
    using StoreCheck = std::function<bool(const std::optional<std::string>& transaction)>;

    // The server client's pending records; taking one clears it.
    static inline std::function<std::optional<UpdateNotes>()> takeUpdate;
    static inline std::function<std::optional<ServerMessage>()> takeMessage;
    static inline std::function<std::optional<ServerGift>()> gift;
    // Tells the server the gift was consumed.
    static inline std::function<void()> consumeGift;
    static inline std::function<bool()> hasDailyReward;
    // Asks the server client to refresh the profile (deep link or empty).
    static inline std::function<void(const std::string& url)> refresh;
    // Notification permission: whether it is still to be asked, and asking.
    static inline std::function<bool()> notificationPermissionPending;
    static inline std::function<void()> askNotificationPermission;
    // A downloaded app update waits to be installed; completing it.
    static inline std::function<bool()> updateDownloaded;
    static inline std::function<void()> completeUpdate;
    // Installed from the Amazon app store.
    static inline std::function<bool()> installedFromAmazon;
    // Screens of other subsystems.
    static inline std::function<void(int32_t gems, const std::string& world, const std::string& vehicle,
                                     const std::string& action, StoreCheck check)>
        storeTry;
    static inline std::function<void()> showStore, showCoinDoubler, showDailyRewards, showFreeGift, openDressingRoom,
        showFriends;
    static inline std::function<void(const std::string& url)> openUrl;
    static inline std::function<void(const std::string& text)> share;

    static std::optional<UpdateNotes> TakeUpdate();
    static std::optional<ServerMessage> TakeMessage();
    static std::optional<ServerGift> Gift();
    static void ConsumeGift();
    static bool HasDailyReward();
    static void Refresh(const std::string& url);
    static bool NotificationPermissionPending() { return notificationPermissionPending && notificationPermissionPending(); }
    static void AskNotificationPermission();
    static bool UpdateDownloaded() { return updateDownloaded && updateDownloaded(); }
    static void CompleteUpdate();
    static bool InstalledFromAmazon() { return installedFromAmazon && installedFromAmazon(); }
    // The store's purchase step: `check` is tried at once; only when it
    // fails does the store screen open (logged while there is none).
    static void StoreTry(int32_t gems, const std::string& world, const std::string& vehicle, const std::string& action,
                         StoreCheck check);
    static void ShowStore();
    static void ShowCoinDoubler();
    static void ShowDailyRewards();
    static void ShowFreeGift();
    static void OpenDressingRoom();
    static void OpenUrl(const std::string& url);
    static void Share(const std::string& text);
    // Back to no hooks at all (tests).
    static void Reset();
};

}  // namespace qx
