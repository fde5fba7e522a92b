// The dressing room scene over the shipped looks: choosing stores the look at
// once and shows it on the driver; priced looks are tried on and bought with
// gems, through the store when gems are short.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/platform/ContentStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/core/GameManager.h"
#include "game/menu/DressingRoom.h"
#include "game/store/StoreScript.h"
#include "game/store/StoreTestFixture.h"

namespace qxtest {
namespace {

using qx::DressingRoom;
using qx::GameManager;

// Works the dressing room through its buttons and compares three views of one choice: the room's
// widgets, the driver on the preview vehicle, and what GameManager and the owned looks report.
// Most tests set the worn look, and where needed the gems, before Open(), so the room starts from
// a known state. Choice() then finds a look's button by id on either page, and HatsWorn() counts
// what the preview wears. Restart() comes last where storage is tested, and from there on only
// static state is read, not the room or its buttons.
class DressingRoomTest : public StoreTestFixture {
protected:
    // The scene gets three steps to come up before the room is looked up. The result can be null,
    // so check it before use.
    DressingRoom* Open() {
        qe::SceneManager::LoadScene("DressingRoom");
        Advance(3);
        return qe::FindObjectOfType<DressingRoom>();
    }
    // Looks only at direct children of `page` and skips those without a B. A null page or an
    // unknown id gives null.
    template <class B>
    static B* Choice(qe::GameObject* page, const std::string& id) {
        for (int i = 0; page && i < page->transform()->childCount(); ++i)
            if (auto* b = page->transform()->GetChild(i)->gameObject()->GetComponent<B>()) {
                // Only the branch for the given B is compiled, so a button type needs just the
                // member that its own branch reads. With a plain `if`, both would have to compile
                // for both types.
                if constexpr (std::is_same_v<B, qx::DriverStyleButton>) {
                    if (b->driverStyle && b->driverStyle->name() == id) return b;
                } else if (b->headgear && b->headgear->name() == id) {
                    return b;
                }
            }
        return nullptr;
    }
    // Counts the active children at the hat position: 0 is a bare head, 1 a single hat, and 2
    // would mean that the previous hat stayed on.
    static int HatsWorn(DressingRoom* room) {
        auto* head = room->preview->GetComponentInChildren<qx::HeadCollisionScript>(true);
        int worn = 0;
        for (auto* child : head->hatPosition->children())
            if (child->gameObject()->activeSelf()) ++worn;
        return worn;
    }
};

TEST_F(DressingRoomTest, EveryLookHasAChoiceAndTheChosenOneIsMarked) {
    GameManager::SetDriveStyle("classic");
    DressingRoom* room = Open();
    ASSERT_NE(room, nullptr);
    ASSERT_NE(room->driver.get(), nullptr) << "the driver sits on the preview vehicle";
    // Compared with the full list of styles, so a style added without a button fails here. The two
    // checks below are lower bounds and let the shipped looks grow.
    EXPECT_EQ(room->driverStylesPanel->transform()->childCount(),
              static_cast<int>(qx::DriverStyle::LoadAll().size()));
    EXPECT_GE(room->driverStylesPanel->transform()->childCount(), 5);
    EXPECT_GE(room->headgearPanel->transform()->childCount(), 6);
    auto* classic = Choice<qx::DriverStyleButton>(room->driverStylesPanel.get(), "classic");
    ASSERT_NE(classic, nullptr);
    EXPECT_TRUE(classic->frame->activeSelf());
    // The look being worn cannot be clicked again; a test that wants to click it has to choose
    // another one first.
    EXPECT_FALSE(classic->button->interactable);
    EXPECT_EQ(room->selectedStyle(), classic);
    // Priced looks show their price until owned.
    auto* neon = Choice<qx::DriverStyleButton>(room->driverStylesPanel.get(), "neon");
    ASSERT_NE(neon, nullptr);
    EXPECT_TRUE(neon->priceTag->activeSelf());
    EXPECT_EQ(neon->priceText->text, std::to_string(DressingRoom::PriceOf("style", "neon")));
    EXPECT_FALSE(classic->priceTag->activeSelf());
    // Tabs: one page in front at a time; the open tab's button is not clickable.
    EXPECT_TRUE(room->driverStylesPanel->activeInHierarchy());
    EXPECT_FALSE(room->headgearPanel->activeInHierarchy());
    EXPECT_FALSE(room->styleButton->interactable);
    Click(room->headgearButton.get());
    EXPECT_TRUE(room->headgearPanel->activeInHierarchy());
    EXPECT_FALSE(room->driverStylesPanel->activeInHierarchy());
    EXPECT_TRUE(room->styleButton->interactable);
    EXPECT_FALSE(room->headgearButton->interactable);
}

TEST_F(DressingRoomTest, ChoosingAFreeLookStoresItAtOnce) {
    GameManager::SetDriveStyle("classic");
    // Starting from "none" makes the count of 0 hats below a known starting point.
    GameManager::SetHeadgear("none");
    DressingRoom* room = Open();
    ASSERT_NE(room, nullptr);
    auto* racer = Choice<qx::DriverStyleButton>(room->driverStylesPanel.get(), "racer");
    Click(racer->button.get());
    EXPECT_EQ(GameManager::driveStyle(), "racer");
    // The look's id is part of the mesh path, so the path shows which look the preview has on,
    // apart from what is stored.
    EXPECT_EQ(room->driver->head, "Meshes/Driver/racer/head");
    EXPECT_TRUE(racer->frame->activeSelf());
    EXPECT_FALSE(Choice<qx::DriverStyleButton>(room->driverStylesPanel.get(), "classic")->frame->activeSelf());

    // A hat, then no hat.
    EXPECT_EQ(HatsWorn(room), 0);
    Click(room->headgearButton.get());
    Click(Choice<qx::HeadgearButton>(room->headgearPanel.get(), "cap")->button.get());
    Advance(1);
    EXPECT_EQ(GameManager::headgear(), "cap");
    EXPECT_EQ(HatsWorn(room), 1);
    // "none" is a choice with its own button and is stored like a hat's id, but puts nothing on
    // the head.
    Click(Choice<qx::HeadgearButton>(room->headgearPanel.get(), "none")->button.get());
    Advance(1);
    EXPECT_EQ(GameManager::headgear(), "none");
    EXPECT_EQ(HatsWorn(room), 0);

    // Stored: a restarted game has the same looks.
    Restart();
    EXPECT_EQ(GameManager::driveStyle(), "racer");
    EXPECT_EQ(GameManager::headgear(), "none");
}

TEST_F(DressingRoomTest, PricedLookIsTriedOnThenBought) {
    GameManager::SetDriveStyle("classic");
    // Read from the shipped prices so that the test follows a change of price. It has to be above
    // 0, or there would be nothing to buy.
    const int32_t price = DressingRoom::PriceOf("style", "neon");
    ASSERT_GT(price, 0);
    // The 4 gems over are what remains after the purchase, and the crown's shortfall below is
    // worked out from them. At a price of 30 the player would start with 34.
    GameManager::SetGems(price + 4);
    DressingRoom* room = Open();
    auto* neon = Choice<qx::DriverStyleButton>(room->driverStylesPanel.get(), "neon");
    Click(neon->button.get());
    // Tried on: shown, priced, not stored.
    EXPECT_EQ(room->driver->head, "Meshes/Driver/neon/head");
    EXPECT_EQ(GameManager::driveStyle(), "classic");
    EXPECT_TRUE(room->buyButton->gameObject()->activeSelf());
    EXPECT_EQ(room->buyPrice->text, std::to_string(price));
    // Choosing an owned look again puts the tried one away.
    Click(Choice<qx::DriverStyleButton>(room->driverStylesPanel.get(), "racer")->button.get());
    EXPECT_EQ(room->driver->head, "Meshes/Driver/racer/head");
    EXPECT_FALSE(room->buyButton->gameObject()->activeSelf());

    // Choosing the racer ended the first try-on, so neon has to be tried on again before Buy can
    // apply to it.
    Click(neon->button.get());
    Click(room->buyButton.get());
    EXPECT_EQ(GameManager::gems(), 4);
    EXPECT_EQ(GameManager::driveStyle(), "neon");
    EXPECT_TRUE(DressingRoom::Owns("style", "neon"));
    EXPECT_FALSE(neon->priceTag->activeSelf());
    EXPECT_FALSE(room->buyButton->gameObject()->activeSelf());

    // Too few gems for the next: the store opens with the shortfall, nothing is bought.
    const int32_t crown = DressingRoom::PriceOf("headgear", "crown");
    Click(room->headgearButton.get());
    Click(Choice<qx::HeadgearButton>(room->headgearPanel.get(), "crown")->button.get());
    Click(room->buyButton.get());
    Advance(2);
    ASSERT_NE(qx::StoreScript::Current(), nullptr);
    // Holds only while the crown costs more than the 4 gems left. At a price of 50 the line would
    // read "YOU NEED: 46".
    EXPECT_EQ(qx::StoreScript::Current()->needText->text, "YOU NEED: " + std::to_string(crown - 4));
    // Gems and ownership are checked after closing, because a closing store reports back to
    // whoever opened it, and that must not complete the purchase with 4 gems.
    qx::StoreScript::Current()->Close();
    Advance(20);
    EXPECT_EQ(GameManager::gems(), 4);
    EXPECT_FALSE(DressingRoom::Owns("headgear", "crown"));
    EXPECT_NE(GameManager::headgear(), "crown");

    // Bought looks are kept in the stored preferences.
    Restart();
    EXPECT_TRUE(DressingRoom::Owns("style", "neon"));
    EXPECT_FALSE(DressingRoom::Owns("headgear", "crown"));
}

TEST_F(DressingRoomTest, UnreadableOwnedLooksOwnOnlyTheFreeOnes) {
    // Text that does not parse as JSON counts as nothing bought. Looks without a price are owned
    // regardless, so racer and classic stay available and the room still opens.
    qe::PlayerPrefs::SetString(DressingRoom::OwnedLooksKey, "{not json");
    GameManager::SetDriveStyle("classic");
    EXPECT_FALSE(DressingRoom::Owns("style", "neon"));
    EXPECT_TRUE(DressingRoom::Owns("style", "racer"));
    EXPECT_TRUE(DressingRoom::Owns("style", "classic"));
    ASSERT_NE(Open(), nullptr);
}

TEST_F(DressingRoomTest, PricesKeepWholeGemsAboveZero) {
    // Results are keyed "kind/id". Dropped are 0 and -4 (not above zero), 2.5 (not whole), "9" (a
    // string), 99999999999 (over the int32_t limit of 2147483647) and "odd", whose value is not an
    // object of prices. One bad entry does not spoil its neighbours: neon keeps its 30.
    auto prices = DressingRoom::ReadPrices(
        R"({"style": {"neon": 30, "free": 0, "minus": -4, "half": 2.5, "text": "9", "huge": 99999999999},
            "headgear": {"crown": 50}, "odd": 7})");
    EXPECT_EQ(prices, (std::map<std::string, int32_t>{{"style/neon", 30}, {"headgear/crown", 50}}));
    // Valid JSON of the wrong shape and empty text both give an empty map.
    EXPECT_TRUE(DressingRoom::ReadPrices("[1, 2]").empty());
    EXPECT_TRUE(DressingRoom::ReadPrices("").empty());
    // The shipped prices name looks that exist.
    for (auto& [look, price] : DressingRoom::ReadPrices(*qe::ContentStore::ReadText(DressingRoom::PricesPath))) {
        // "style/neon" splits into "style" and "neon". A kind other than "style" is looked up as
        // headgear, so a misspelt kind fails too unless a hat has that id.
        auto slash = look.find('/');
        std::string kind = look.substr(0, slash), id = look.substr(slash + 1);
        EXPECT_TRUE(kind == "style" ? qx::DriverStyle::Load(id) != nullptr : qx::Headgear::Load(id) != nullptr) << look;
    }
}

TEST_F(DressingRoomTest, BackReturnsToTheMenu) {
    DressingRoom* room = Open();
    ASSERT_NE(room, nullptr);
    // Set to something other than World first, so that the World seen at the end must come from
    // leaving the room.
    GameManager::SetMenuTarget(GameManager::MenuTarget::Garage);
    Click(room->backButton.get());
    Advance(3);
    EXPECT_EQ(qe::SceneManager::GetActiveScene()->name(), "Main");
    EXPECT_EQ(GameManager::menuTarget(), GameManager::MenuTarget::World);
}

}  // namespace
}  // namespace qxtest
