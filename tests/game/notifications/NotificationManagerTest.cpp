/*
 * Follows a push token from its arrival to storage and registration with the test server. Tokens
 * are handed straight to the manager's implementation, since Initialize brings none here.
 */
#include <gtest/gtest.h>

#include "engine/platform/PlayerPrefs.h"
#include "game/notifications/NotificationManager.h"
#include "game/state/GameStateFixture.h"

using qx::NotificationManager;

namespace qxtest {
namespace {

class NotificationManagerTest : public GameStateFixture {};

TEST_F(NotificationManagerTest, TokensAreStoredAndRegisteredOnChange) {
    auto* server = StartServer();
    auto* manager = dynamic_cast<qx::NotificationManagerImpl*>(NotificationManager::instance());
    ASSERT_NE(manager, nullptr);
    NotificationManager::Initialize();  // no push service here: nothing arrives
    EXPECT_EQ(NotificationManager::Token(), "");
    EXPECT_TRUE(NotificationManager::HasPrompted());

    manager->OnTokenReceived("token-1");
    // The repeated token must not register again: the count stays at 1 and reaches 2 only with
    // token-2.
    manager->OnTokenReceived("token-1");
    EXPECT_EQ(server->registrations, 1);
    EXPECT_EQ(NotificationManager::Service(), "fcm");
    manager->OnTokenReceived("token-2");
    EXPECT_EQ(server->registrations, 2);
    EXPECT_EQ(NotificationManager::Token(), "token-2");

    // Reload reads the stored preferences back, so a token that was set but not saved would be
    // lost here.
    qe::PlayerPrefs::Reload();  // saved, not only set
    EXPECT_EQ(NotificationManager::Token(), "token-2");
    manager->Delete();
    EXPECT_EQ(NotificationManager::Service(), "");
}

}  // namespace
}  // namespace qxtest
