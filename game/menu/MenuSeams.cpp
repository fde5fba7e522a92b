#include "game/menu/MenuSeams.h"

#include "engine/core/Log.h"

namespace qx {

namespace {
void Missing(const std::string& what) { qe::Log::Info("Menu: the " + what + " is not there yet"); }
}  // namespace

void MenuSeams::ConsumeGift() {
    if (consumeGift) consumeGift();
}
void MenuSeams::Refresh(const std::string& url) {
    if (refresh) refresh(url);
}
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
    showStore = showCoinDoubler = showDailyRewards = openDressingRoom = showFriends = nullptr;
    openUrl = nullptr;
    share = nullptr;
}

}  // namespace qx
