#pragma once
#include <array>

namespace qx {

// Names of every stored preference and of the one-time message tags.
class PlayerPrefsKeys {
public:
    // Flags are stored as whole numbers.
    static constexpr int True = 1;
    static constexpr int False = 0;

    static constexpr const char* GhostEnabled = "GhostEnabled";
    static constexpr const char* SaveBatteryEnabled = "SaveBatteryEnabled";
    static constexpr const char* LimitZoomEnabled = "LimitZoomEnabled";
    static constexpr const char* ExtendedControlsEnabled = "ExtendedControlsEnabled";
    // The four settings flags, in the settings screen's order.
    static constexpr std::array<const char*, 4> SettingsKeys = {GhostEnabled, SaveBatteryEnabled, LimitZoomEnabled,
                                                                ExtendedControlsEnabled};

    // GUID texts of the profile to recover after a lost save, and its device.
    static constexpr const char* RecoveryProfile = "RecoveryProfile";
    static constexpr const char* RecoveryDevice = "RecoveryDevice";
    // Flag: the two recovery GUIDs name a lost profile that the server has
    // not yet been asked to restore, so loading a newer profile keeps them.
    static constexpr const char* RecoveryPending = "RecoveryPending";
    static constexpr const char* DriverStyle = "DriverStyle";
    static constexpr const char* Headgear = "Headgear";
    static constexpr const char* LastWorld = "last_world";
    static constexpr const char* LastVehicle = "last_vehicle";
    // Whole numbers, 1 (the default) for on.
    static constexpr const char* MusicOn = "music_on";
    static constexpr const char* SfxOn = "sfx_on";
    static constexpr const char* Language = "language";
    static constexpr const char* LeaderboardScope = "leaderboardScope";
    static constexpr const char* DefaultLeaderboardScope = "friends";
    static constexpr const char* NotificationsService = "NotificationsService";
    static constexpr const char* NotificationsToken = "NotificationsToken";
    // Message markers are stored under MessagePrefix + tag.
    static constexpr const char* MessagePrefix = "Message-";

    static constexpr const char* RatePromptTag = "RatePrompt";
    static constexpr const char* ReorderedAlertTag = "ReorderedAlert";
    static constexpr const char* FriendsBadgeTag = "FriendsBadge2";
};

}  // namespace qx
