/*
 * Instantiates an authored UI prefab and works it only through injected pointer, key, text, wheel
 * and game pad events, then checks what its components report. The fixture builds a new screen for
 * each test, and the path helpers resolve names below that screen's root. Several checks read the
 * result with no frame in between, so they also require that a change takes effect inside the call
 * that causes it.
 */
#include <string>
#include <variant>

#include "engine/anim/Animator.h"
#include "engine/platform/ContentStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"
#include "game/localization/Formatters.h"
#include "game/localization/Localization.h"
#include "tests/game/localization/LocalizationTestSupport.h"

namespace {

using qe::PointerPhase;

// The authored settings screen "ui/Showcase": localized labels, a toggle, a
// name field, a play button, a popup and a leaderboard of 100 rows.
class LocalizedScreenTest : public qxtest::LocalizationFixture {
protected:
    // A fatal assertion in SetUp makes GoogleTest skip the test body, so the tests can use the
    // screen without checking it.
    void SetUp() override {
        LocalizationFixture::SetUp();
        // The tests tap at fixed pixel positions, so the screen size has to be pinned before
        // anything is laid out.
        engine().GetSubsystem<qe::UiSystem>().SetScreenSize({1280, 720});
        qe::GameObject* prefab = qe::ContentStore::LoadPrefab("ui/Showcase");
        ASSERT_NE(prefab, nullptr);
        screen = qe::Instantiate(prefab);
        qe::GameObject* rowTemplate = Find("Panel/RowTemplate");
        qe::Transform* content = Find("Panel/Leaderboard/Content")->transform();
        for (int i = 0; i < 100; ++i) {
            qe::GameObject* row = qe::Instantiate(rowTemplate, content);
            row->name = "Row" + std::to_string(i);
            row->SetActive(true);
            row->transform()->Find("Rank")->gameObject()->GetComponent<qe::Text>()->text = std::to_string(i + 1);
            // Scores fall by 731 a row, from 100000 in Row0 to 27631 in Row99, so each row has a
            // value of its own and none turns negative.
            row->transform()->Find("Score")->gameObject()->GetComponent<qe::Text>()->text =
                qx::Formatters::ToFormattedDistance(100000 - i * 731);
        }
        Advance(1);
    }
    // Returns null for a path that leads nowhere. Paths start below the screen's root, so they
    // don't include its name.
    qe::GameObject* Find(const std::string& path) const {
        qe::Transform* t = screen->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    template <class T>
    T* Get(const std::string& path) const {
        qe::GameObject* go = Find(path);
        return go ? go->GetComponent<T>() : nullptr;
    }
    // The path must lead to an object that has a Text, because the pointer is dereferenced
    // unchecked.
    std::string TextOf(const std::string& path) const { return Get<qe::Text>(path)->text; }
    qe::EventSystem& events() { return engine().GetSubsystem<qe::EventSystem>(); }
    void Tap(glm::vec2 p) {
        events().InjectPointer(0, p, PointerPhase::Down);
        events().InjectPointer(0, p, PointerPhase::Up);
    }
    qe::GameObject* screen = nullptr;
};

TEST_F(LocalizedScreenTest, LabelsSwitchLanguageLive) {
    EXPECT_EQ(TextOf("Panel/Title"), "SETTINGS");
    EXPECT_EQ(TextOf("Panel/Music/Label"), "Music");
    EXPECT_EQ(TextOf("Panel/Nickname/Placeholder"), "Nickname");
    // No frame runs between the switch and the reads below, so live labels have to be rewritten
    // within SetLanguage itself.
    qx::Localization::SetLanguage("de");
    EXPECT_EQ(TextOf("Panel/Title"), "EINSTELLUNGEN");
    EXPECT_EQ(TextOf("Panel/Music/Label"), "Musik");
    EXPECT_EQ(TextOf("Panel/Play/Label"), "SPIELEN");
    qx::Localization::SetLanguage("hi");
    EXPECT_EQ(TextOf("Panel/LeaderboardTitle"), "लीडरबोर्ड");

    // What the renderer receives carries the new texts, and the list is clipped to its view.
    auto* canvas = screen->GetComponent<qe::Canvas>();
    const qe::DrawList& list = canvas->Build();
    bool title = false, clip = false;
    // Each item is a variant, and get_if gives null for the other kinds. The clip counts only with
    // a positive width, so an empty rectangle would not pass.
    for (auto& item : list.items) {
        if (auto* run = std::get_if<qe::TextRun>(&item); run && run->text == "सेटिंग्स") title = true;
        if (auto* c = std::get_if<qe::ClipRect>(&item); c && c->max.x > c->min.x) clip = true;
    }
    EXPECT_TRUE(title);
    EXPECT_TRUE(clip);
}

TEST_F(LocalizedScreenTest, MouseAndTouchWorkTheControls) {
    int plays = 0;
    Get<qe::Button>("Panel/Play")->onClick.AddListener([&] { ++plays; });
    events().InjectPointer(-1, {100, 80}, PointerPhase::Move);
    events().InjectPointer(-1, {100, 80}, PointerPhase::Down);
    events().InjectPointer(-1, {100, 80}, PointerPhase::Up);
    EXPECT_EQ(plays, 1);

    auto* music = Get<qe::Toggle>("Panel/Music");
    // The toggle has to start on, otherwise the tap below could not show that it switches off.
    ASSERT_TRUE(music->isOn());
    Tap({60, 570});
    EXPECT_FALSE(music->isOn());
    EXPECT_FALSE(Get<qe::Image>("Panel/Music/Box/Check")->enabled());

    auto* nick = Get<qe::InputField>("Panel/Nickname");
    Tap({100, 490});
    // The typed text has 19 characters and the field keeps the first 16, dropping "XYZ".
    events().InjectText("SpeedyDriver2000XYZ");
    EXPECT_EQ(nick->text(), "SpeedyDriver2000");
    EXPECT_EQ(TextOf("Panel/Nickname/Text"), "SpeedyDriver2000");
    EXPECT_FALSE(Get<qe::Text>("Panel/Nickname/Placeholder")->enabled());
    EXPECT_TRUE(Get<qe::Image>("Panel/Nickname/Text/Caret")->enabled());

    // A finger flicks the leaderboard, the wheel scrolls it further.
    auto* content = Get<qe::RectTransform>("Panel/Leaderboard/Content");
    // 100 rows of 48, 99 gaps of 4 and 16 more make 5212.
    EXPECT_NEAR(content->rect().height(), 100 * 48 + 99 * 4 + 16, 0.5f);
    // The finger moves 50 pixels a frame for four frames and lifts where it stopped, 200 pixels
    // from its start.
    events().InjectPointer(1, {980, 200}, PointerPhase::Down);
    for (int i = 1; i <= 4; ++i) {
        events().InjectPointer(1, {980, 200.0f + 50.0f * float(i)}, PointerPhase::Move);
        Advance(1, 0.016f);
    }
    events().InjectPointer(1, {980, 400}, PointerPhase::Up);
    // 200 frames of 16 ms are 3.2 seconds, time for the glide to run out before the position is
    // taken as the base for the wheel check.
    Advance(200, 0.016f);
    float flicked = content->anchoredPosition.y;
    // The finger itself covered only 200, so passing 250 takes momentum after the release.
    EXPECT_GT(flicked, 250.0f);
    events().InjectScroll({980, 300}, {0, -3});
    // Three wheel steps move the content by 120, 40 each, and at once, as no frame is advanced.
    EXPECT_NEAR(content->anchoredPosition.y, flicked + 120.0f, 0.01f);
}

TEST_F(LocalizedScreenTest, KeysAndGamePadWalkTheListAndKeepTheSelectionInView) {
    events().SetSelectedGameObject(Find("Panel/Leaderboard/Content/Row0"));
    // Twenty presses from Row0 must end on Row20, one row per press, with a frame after each so
    // that scrolling can follow the selection.
    for (int i = 0; i < 20; ++i) {
        events().InjectKey("Down", true);
        Advance(1);
    }
    ASSERT_NE(events().selectedGameObject(), nullptr);
    EXPECT_EQ(events().selectedGameObject()->name, "Row20");
    qe::Rect view = Get<qe::RectTransform>("Panel/Leaderboard")->screenRect();
    qe::Rect row = Get<qe::RectTransform>("Panel/Leaderboard/Content/Row20")->screenRect();
    EXPECT_GE(row.min.y, view.min.y - 0.01f);
    EXPECT_LE(row.max.y, view.max.y + 0.01f);

    // The game pad's confirm button works the selected toggle.
    auto* music = Get<qe::Toggle>("Panel/Music");
    events().SetSelectedGameObject(music->gameObject());
    events().InjectGamepadButton(0, true);
    EXPECT_FALSE(music->isOn());
}

TEST_F(LocalizedScreenTest, ThePopupAnimatesInAndOut) {
    auto* popup = Get<qe::Animator>("Panel/Popup");
    auto* group = Get<qe::CanvasGroup>("Panel/Popup");
    ASSERT_NE(popup->controller, nullptr);
    EXPECT_EQ(popup->currentStateName(), "hidden");
    EXPECT_EQ(group->alpha, 0.0f);
    popup->SetBool("visible", true);
    // 30 frames of 0.02 s give the transition 0.6 seconds to finish, both here and on the way out.
    Advance(30, 0.02f);
    EXPECT_EQ(popup->currentStateName(), "show");
    EXPECT_NEAR(group->alpha, 1.0f, 1e-4f);
    EXPECT_NEAR(popup->transform()->localScale().x, 1.0f, 1e-4f);
    popup->SetBool("visible", false);
    Advance(30, 0.02f);
    EXPECT_EQ(popup->currentStateName(), "hidden");
    EXPECT_EQ(group->alpha, 0.0f);
}

}  // namespace
