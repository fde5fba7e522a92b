/*
 * Routes each menu request to the hook a subsystem has installed and supplies an answer when that
 * hook is empty. Pending records then come from the game-server client, repacked into the menu's
 * own structs, while a screen without a hook only leaves a log line. The hooks are static and
 * shared by the whole program, so one that is set stays in force until it is replaced or Reset
 * clears it. Each is tested before its call, because calling an empty std::function throws.
 */
#include "game/menu/MenuSeams.h"

#include "engine/core/Log.h"
#include "game/online/ServerManager.h"

namespace qx {

namespace {
void Missing(const std::string& what) { qe::Log::Info("Menu: the " + what + " is not there yet"); }
}  // namespace

namespace {
// Drops null entries and keeps the rest in order: {"a", null, "b"} becomes {"a", "b"}. An absent
// list becomes an empty one, so the menu has no optionals to handle.
std::vector<std::string> Lines(const std::optional<std::vector<std::optional<std::string>>>& lines) {
    std::vector<std::string> out;
    if (lines)
        for (const auto& line : *lines)
            if (line) out.push_back(*line);
    return out;
}
}  // namespace

std::optional<MenuSeams::UpdateNotes> MenuSeams::TakeUpdate() {
    if (takeUpdate) return takeUpdate();
    ServerManager* server = ServerManager::instance();
    if (!server) return std::nullopt;
    auto update = server->GetUpdate();
    if (!update) return std::nullopt;
    return UpdateNotes{Lines(update->changelog), update->bonus};
}

std::optional<MenuSeams::ServerMessage> MenuSeams::TakeMessage() {
    if (takeMessage) return takeMessage();
    ServerManager* server = ServerManager::instance();
    if (!server) return std::nullopt;
    auto message = server->NextMessage();
    if (!message) return std::nullopt;
    // A missing title or url turns into an empty string; only nullopt means that no message waits.
    return ServerMessage{message->title.value_or(""), Lines(message->messages), message->url.value_or("")};
}

// Copies the pending gift and reports nothing to the server; that is left to ConsumeGift.
std::optional<MenuSeams::ServerGift> MenuSeams::Gift() {
    if (gift) return gift();
    ServerManager* server = ServerManager::instance();
    if (!server || !server->gift()) return std::nullopt;
    return ServerGift{server->gift()->message, server->gift()->gems};
}

void MenuSeams::ConsumeGift() {
    if (consumeGift) consumeGift();
    else ServerManager::ConsumeGift();
}

bool MenuSeams::HasDailyReward() { return hasDailyReward ? hasDailyReward() : ServerManager::HasDailyReward(); }

void MenuSeams::Refresh(const std::string& url) {
    if (refresh) refresh(url);
    else ServerManager::Refresh(url);
}
// Without a hook this does nothing and, unlike the screens below, logs nothing.
void MenuSeams::AskNotificationPermission() {
    if (askNotificationPermission) askNotificationPermission();
}
void MenuSeams::CompleteUpdate() {
    if (completeUpdate) completeUpdate();
}

void MenuSeams::StoreTry(int32_t gems, const std::string& world, const std::string& vehicle, const std::string& action,
                         StoreCheck check) {
    if (storeTry) {
        storeTry(gems, world, vehicle, action, std::move(check));
        return;
    }
    // Without a store hook the check still gets its one try, with nullopt as the transaction. True
    // ends the step, and no screen is asked for.
    if (check && check(std::nullopt)) return;
    Missing("store screen");
}

void MenuSeams::ShowStore() {
    if (showStore) showStore();
    else Missing("store screen");
}
void MenuSeams::ShowCoinDoubler() {
    if (showCoinDoubler) showCoinDoubler();
    else Missing("coin doubler panel");
}
void MenuSeams::ShowDailyRewards() {
    if (showDailyRewards) showDailyRewards();
    else Missing("daily reward panel");
}
void MenuSeams::ShowFreeGift() {
    if (showFreeGift) showFreeGift();
    else Missing("free gift panel");
}
void MenuSeams::OpenDressingRoom() {
    if (openDressingRoom) openDressingRoom();
    else Missing("dressing room");
}
void MenuSeams::OpenUrl(const std::string& url) {
    if (openUrl) openUrl(url);
    else Missing("browser (" + url + ")");
}
void MenuSeams::Share(const std::string& text) {
    if (share) share(text);
    else Missing("share sheet");
}

void MenuSeams::Reset() {
    takeUpdate = nullptr;
    takeMessage = nullptr;
    gift = nullptr;
    consumeGift = nullptr;
    hasDailyReward = nullptr;
    refresh = nullptr;
    notificationPermissionPending = nullptr;
    askNotificationPermission = nullptr;
    updateDownloaded = nullptr;
    completeUpdate = nullptr;
    installedFromAmazon = nullptr;
    storeTry = nullptr;
    // The chain runs from right to left: showFriends is emptied first and the others are copied
    // from it.
    showStore = showCoinDoubler = showDailyRewards = showFreeGift = openDressingRoom = showFriends = nullptr;
    openUrl = nullptr;
    share = nullptr;
}

}  // namespace qx
