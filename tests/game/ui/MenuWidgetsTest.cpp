// The menu's dialog and widget rules, on the main menu scene's own dialog.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/menu/MenuSeams.h"
#include "game/ui/ActivityIndicator.h"
#include "game/ui/CloseButtonTimer.h"
#include "game/ui/ModalPanel.h"
#include "game/ui/PlayButton.h"
#include "game/ui/AspectRatioZoomFix.h"
#include "game/ui/PriceTag.h"
#include "game/ui/MoreOptions.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/ui/Toggle.h"
#include "support/EngineFixture.h"

namespace qxtest {
namespace {

class MenuWidgetsTest : public EngineFixture {
protected:
    // Resets the menu's seams before the scene loads, then gives it three frames to start. The
    // result is null if the scene brought no dialog, so each test that uses the dialog asserts it
    // first.
    qx::ModalPanel* OpenMain() {
        qx::MenuSeams::Reset();
        qe::SceneManager::LoadScene("Main");
        Advance(3);
        return qx::ModalPanel::instance();
    }
};

TEST_F(MenuWidgetsTest, ModalPanelLinesButtonsAndFitting) {
    qx::ModalPanel* modal = OpenMain();
    ASSERT_NE(modal, nullptr);
    // Only a message: one Yes that dismisses.
    qx::ModalPanel::Options o;
    // With no actions set, the dialog must still offer a way out, so Yes appears by itself while
    // No, Close and the title stay hidden.
    o.message = "Hello";
    modal->Show(o);
    EXPECT_TRUE(modal->visible());
    EXPECT_TRUE(modal->yesButton->gameObject()->activeSelf());
    EXPECT_FALSE(modal->noButton->gameObject()->activeSelf());
    EXPECT_FALSE(modal->closeButton->gameObject()->activeSelf());
    EXPECT_FALSE(modal->titleText->gameObject()->activeSelf());
    modal->yesButton->Press();
    // Hiding is animated, so the dialog counts as visible until these frames have passed.
    Advance(10);
    EXPECT_FALSE(modal->visible());

    // "A" and {none, "B"} give two lines; a later dialog with one line drops the surplus.
    o = {};
    o.message = "A";
    // The empty entry adds no blank line: the single message and the list together give two lines,
    // not three.
    o.messages = {std::nullopt, std::string("B")};
    modal->Show(o);
    auto lines = modal->messageTexts();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->text, "A");
    EXPECT_EQ(lines[1]->text, "B");
    // Assigning fresh options clears the list from the dialog before; otherwise "B" would be shown
    // again.
    o = {};
    o.message = "C";
    modal->Show(o);
    ASSERT_EQ(modal->messageTexts().size(), 1u);
    EXPECT_EQ(modal->messageTexts()[0]->text, "C");

    // A title with an explicit size shrinks until the block fits; without one it never does.
    o = {};
    o.title = "A very long title that needs several lines in this dialog, surely more than one or two of them";
    o.titleFontSize = 42;
    // Each replacement swaps one character for a space, so the text keeps its 400 characters but
    // gains places where it can wrap.
    o.message = std::string(400, 'x').replace(50, 1, " ").replace(120, 1, " ").replace(200, 1, " ").replace(300, 1, " ");
    modal->Show(o);
    float titleSize = modal->titleText->fontSize;
    EXPECT_LT(titleSize, 42);
    EXPECT_LE(modal->PreferredTextsHeight(), static_cast<float>(modal->textsHeightLimit));
    int defaultMessage = 28;
    // The message shrinks in proportion to the title, in whole numbers. A title of 31 would give
    // 31 * 28 / 42 = 20, with the fraction dropped, so the expectation uses the same integer
    // division.
    EXPECT_FLOAT_EQ(modal->messageTexts()[0]->fontSize, static_cast<float>(static_cast<int>(titleSize) * defaultMessage / 42));
    // The same long text is shown again with no size given. The title then takes its default of 40
    // and keeps it, even where the block does not fit.
    o.titleFontSize = 0;
    modal->Show(o);
    EXPECT_FLOAT_EQ(modal->titleText->fontSize, 40);

    // A second Show replaces the first without running its callbacks; the dismiss callback runs after the fade.
    bool firstRan = false, dismissed = false;
    o = {};
    o.message = "first";
    o.noAction = [&](qx::ModalPanel*) { firstRan = true; };
    modal->Show(o);
    o = {};
    o.message = "second";
    // The action receives the panel and dismisses it itself, passing a callback that must wait for
    // the end of the hide animation.
    o.yesAction = [&](qx::ModalPanel* p) { p->Dismiss([&] { dismissed = true; }); };
    modal->Show(o);
    // The first dialog had a No action and the second has none, so a No button still showing would
    // mean that old options survived.
    EXPECT_FALSE(modal->noButton->gameObject()->activeSelf());
    modal->yesButton->Press();
    EXPECT_FALSE(dismissed) << "only once the hide animation ends";
    Advance(10);
    EXPECT_TRUE(dismissed);
    EXPECT_FALSE(firstRan);
}

TEST_F(MenuWidgetsTest, PriceTagsShowTheCurrencyThatApplies) {
    qx::ModalPanel* modal = OpenMain();
    ASSERT_NE(modal, nullptr);
    qx::PriceTag* single = modal->priceTag.get();
    // The single tag shows one currency. Here the second value, 3, comes before the 100 coins and
    // is marked by the gemPlus icon; with 0 in its place the coins are shown.
    single->SetPrice(qx::Price(0, 3, 100));
    EXPECT_EQ(single->text->text, "3");
    EXPECT_TRUE(single->gemPlus->activeSelf());
    EXPECT_FALSE(single->gem->activeSelf());
    EXPECT_FALSE(single->coin->activeSelf());
    single->SetPrice(qx::Price(0, 0, 100));
    EXPECT_TRUE(single->coin->activeSelf());
    // No price at all hides the whole tag, unlike a price whose values are zero.
    single->SetPrice(std::nullopt);
    EXPECT_FALSE(single->tag->activeSelf());

    // The separate-tag layout: coins unless a gem price is set.
    auto* go = qe::GameObject::Create("Separate");
    auto* tag = go->AddComponent<qx::PriceTag>();
    // Builds one child with a text and stores both in the tag's fields. These must be set before
    // SetPrice, which switches the objects and writes the texts.
    auto part = [&](const char* name, qe::Ref<qe::GameObject>& object, qe::Ref<qe::Text>& text) {
        auto* child = qe::GameObject::Create(name);
        child->transform()->SetParent(go->transform(), false);
        object = child;
        text = child->AddComponent<qe::Text>();
    };
    part("Gems", tag->gemsTag, tag->gemsText);
    part("Coins", tag->coinsTag, tag->coinsText);
    // The same price as in the single tag gives another answer here: this layout passes over the 3
    // and shows 100 coins. Only a first value, like the 7 below, brings up the gems.
    tag->SetPrice(qx::Price(0, 3, 100));
    EXPECT_TRUE(tag->coinsTag->activeSelf());
    EXPECT_FALSE(tag->gemsTag->activeSelf());
    EXPECT_EQ(tag->coinsText->text, "100");
    tag->SetPrice(qx::Price(7, 0, 100));
    EXPECT_TRUE(tag->gemsTag->activeSelf());
    EXPECT_EQ(tag->gemsText->text, "7");
}

TEST_F(MenuWidgetsTest, CloseButtonCountsDownBeforeItWorks) {
    qx::ModalPanel* modal = OpenMain();
    ASSERT_NE(modal, nullptr);
    qx::ModalPanel::Options o;
    o.message = "Wait";
    o.closeAction = [](qx::ModalPanel* p) { p->Dismiss(); };
    o.closeDelay = 0;
    modal->Show(o);
    EXPECT_TRUE(modal->closeButton->interactable) << "no delay: usable at once";
    EXPECT_TRUE(modal->closeButtonTimer->imageX->activeSelf());
    o.closeDelay = 2;
    modal->Show(o);
    EXPECT_FALSE(modal->closeButton->interactable);
    EXPECT_EQ(modal->closeButtonTimer->timerText->text, "2");
    // The countdown follows the last argument: two frames of 0.5 make one second, so 2 becomes 1.
    // By the 0.02 steps only 0.04 seconds would have passed.
    Advance(2, 0.02f, 0.5f);
    EXPECT_EQ(modal->closeButtonTimer->timerText->text, "1") << "a second gone, a second left";
    EXPECT_FALSE(modal->closeButton->interactable);
    // Four more frames add two seconds, three in all, which is well past the delay of two.
    Advance(4, 0.02f, 0.5f);
    EXPECT_TRUE(modal->closeButton->interactable);
    EXPECT_TRUE(modal->closeButtonTimer->imageX->activeSelf());
}

TEST_F(MenuWidgetsTest, ASecondActivityIndicatorRemovesItself) {
    OpenMain();
    qx::ActivityIndicator* first = qx::ActivityIndicator::instance();
    ASSERT_NE(first, nullptr);
    qe::SceneManager::LoadScene("Main");  // the menu again: its indicator is not built twice
    Advance(3);
    auto* extra = qe::GameObject::Create("Another")->AddComponent<qx::ActivityIndicator>();
    (void)extra;
    // The surplus indicator needs frames to remove itself, so `extra` must not be used after this
    // point.
    Advance(2);
    EXPECT_EQ(qx::ActivityIndicator::instance(), first);
    EXPECT_EQ(qe::FindObjectsOfType<qx::ActivityIndicator>().size(), 1u);
    bool shown = false;
    qx::ActivityIndicator::Show([&] { shown = true; });
    // Twenty frames of 0.05 make one second, enough for the overlay to come in and run its
    // callback.
    Advance(20, 0.02f, 0.05f);
    EXPECT_TRUE(shown) << "the callback runs once the overlay is in";
    qx::ActivityIndicator::Hide();
    Advance(20, 0.02f, 0.05f);
    // Hiding switches off the canvas and not the indicator itself, so `first` can still be read
    // here.
    EXPECT_FALSE(first->canvas->activeSelf());
}

TEST_F(MenuWidgetsTest, PlayButtonPriceAndTabletZoom) {
    auto* go = qe::GameObject::Create("Play");
    auto* tag = qe::GameObject::Create("Tag");
    tag->transform()->SetParent(go->transform(), false);
    auto* play = go->AddComponent<qx::PlayButton>();
    play->priceTag = tag;
    play->priceText = tag->AddComponent<qe::Text>();
    play->SetPrice(12);
    EXPECT_TRUE(tag->activeSelf());
    EXPECT_EQ(play->priceText->text, "12");
    // A price of zero means there is nothing to pay, so the tag disappears and does not show "0".
    play->SetPrice(0);
    EXPECT_FALSE(tag->activeSelf());

    auto* fix = qe::GameObject::Create("Camera")->AddComponent<qx::AspectRatioZoomFix>();
    fix->zoom16_9 = -6;
    EXPECT_FLOAT_EQ(fix->ZFor(16.0f / 9.0f), 0);
    // The offset grows with the distance from 16:9. For 4:3 the difference is about 0.444, and
    // times -6 this gives about -2.67.
    EXPECT_FLOAT_EQ(fix->ZFor(4.0f / 3.0f), -6 * (16.0f / 9.0f - 4.0f / 3.0f));
    // Without a limit the formula would give about +2.67 here, since 20:9 lies on the other side
    // of 16:9; the result is held at 0.
    EXPECT_FLOAT_EQ(fix->ZFor(20.0f / 9.0f), 0) << "wider screens keep the camera";
}

}  // namespace
}  // namespace qxtest

namespace qxtest {
namespace {

// The extra options slide with their toggle, and are put away whenever the
// screen comes back.
TEST_F(MenuWidgetsTest, MoreOptionsFollowTheirToggleAndStartClosed) {
    auto* go = qe::GameObject::Create("More");
    auto* animator = go->AddComponent<qe::Animator>();
    auto controller = std::make_shared<qe::AnimatorController>();
    // The controller has no states, only the parameter "On", which is all the test needs to read
    // back what the options set.
    controller->parameters.push_back({"On", qe::AnimatorParameterType::Bool, 0.0f});
    animator->SetController(controller);
    auto* toggle = go->AddComponent<qe::Toggle>();
    auto* more = go->AddComponent<qx::MoreOptions>();
    more->panelAnimator = animator;
    more->button = toggle;
    Advance(1);
    EXPECT_FALSE(toggle->isOn()) << "closed when shown";
    toggle->SetIsOn(true);
    // No frame passes between the toggle and this check, so the animator must be told directly
    // when the toggle changes.
    EXPECT_TRUE(animator->GetBool("On"));
    // Hiding and showing the object stands for leaving the screen and coming back. The toggle was
    // on before, so finding it off shows that the return reset it.
    go->SetActive(false);
    go->SetActive(true);
    Advance(1);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(animator->GetBool("On")) << "shown again, the options are put away";
}

}  // namespace
}  // namespace qxtest
