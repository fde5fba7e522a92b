#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/WallClock.h"
#include "engine/platform/AdvertService.h"
#include "engine/ui/Button.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsHelper.h"
#include "game/monetization/MonetizationManager.h"
#include "game/online/ServerManager.h"
#include "support/EngineFixture.h"
#include "support/HudAdverts.h"

namespace qxtest {

// The shipped content with a wall clock the test sets (`now`), an advertising
// service the test controls and a server client that reaches no server.
class StoreTestFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        qe::WallClock::Set([this] { return qe::WallClock::TimePoint(std::chrono::seconds(now)); });
        auto service = std::make_unique<HudAdverts>();
        ads = service.get();
        qe::AdvertService::SetCurrent(std::move(service));
        qx::MonetizationManager::Initialize();
        server = qe::GameObject::Create("ServerManager")->AddComponent<qx::ServerManager>();
        Advance(1);
    }
    void TearDown() override {
        qx::PlayerPrefsHelper::ResetDefaults();
        EngineFixture::TearDown();
        qe::AdvertService::SetCurrent(nullptr);
        qe::WallClock::Set(nullptr);
    }
    // A free gift that can be claimed `wait` seconds from now.
    void GiftIn(int64_t wait) {
        qx::GameManager::SetLastFreeGiftTimestamp(now + wait - qx::ServerManager::RemoteConfiguration().freeGiftInterval);
    }
    static void Click(qe::Button* button) {
        ASSERT_NE(button, nullptr);
        button->Press();
    }
    // The button under `root` at `path`.
    static qe::Button* ButtonAt(qe::GameObject* root, const std::string& path) {
        if (!root) return nullptr;
        qe::Transform* t = root->transform()->Find(path);
        return t ? t->gameObject()->GetComponent<qe::Button>() : nullptr;
    }

    int64_t now = 1'750'000'000;
    HudAdverts* ads = nullptr;
    qx::ServerManager* server = nullptr;
};

}  // namespace qxtest
