/*
 * Tests the row of three level stars: the criteria written under them, the outlines for stars
 * earned earlier, and the filled stars of a new score. Prepare sets up texts and outlines from a
 * level and an optional earlier score; Show fills stars at once, and ShowAnimated fills them one
 * after another and then calls back. The fixture builds the row and one sample level that the
 * tests share.
 */
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "game/hud/HudText.h"
#include "game/hud/Star.h"
#include "game/hud/Stars.h"
#include "support/EngineFixture.h"

namespace qxtest {
namespace {

using qx::PlayerState;

// A row of three stars, each with its filled star, outline and criterion text.
class StarsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto* row = qe::GameObject::Create("Stars");
        stars = row->AddComponent<qx::Stars>();
        for (int i = 0; i < 3; ++i) {
            auto* go = qe::GameObject::Create("Star" + std::to_string(i + 1));
            go->transform()->SetParent(row->transform(), false);
            auto* s = go->AddComponent<qx::Star>();
            // Captures the loop's star object by reference, so the parts land under the star being
            // built in this pass.
            auto child = [&](const char* name) {
                auto* c = qe::GameObject::Create(name);
                c->transform()->SetParent(go->transform(), false);
                return c;
            };
            s->star = child("Fill");
            s->starOutline = child("Outline");
            s->text = child("Value")->AddComponent<qe::Text>();
            star[i] = s;
        }
        stars->star1 = star[0];
        stars->star2 = star[1];
        stars->star3 = star[2];
        level = std::make_shared<qx::Level>();
        level->length = 812.7f;
        level->targetTime = 95;
        level->coins = 1500;
        level->checkpoint1 = 250;
        level->checkpoint2 = 520;
    }
    // Frames of 0.1 s of real time.
    void Step(int frames) { Advance(frames, 0.1f, 0.1f); }

    qx::Stars* stars = nullptr;
    qx::Star* star[3] = {};
    std::shared_ptr<qx::Level> level;
};

TEST_F(StarsTest, PrepareShowsCriteriaAndEarlierStars) {
    // The last three flags are the earned stars, here the first and third. The length of 812.7
    // shows as 812, and 95 seconds as 1:35.
    stars->Prepare(level, PlayerState::Score(0.9f, true, 800, 99, true, false, true));
    EXPECT_EQ(star[0]->text->text, qx::HudText::Distance(812));
    EXPECT_EQ(star[1]->text->text, "1:35");
    EXPECT_EQ(star[2]->text->text, qx::HudText::Coins(1500));
    EXPECT_TRUE(star[0]->outlineShown());
    EXPECT_FALSE(star[1]->outlineShown());
    EXPECT_TRUE(star[2]->outlineShown());
    for (auto* s : star) EXPECT_FALSE(s->starShown());

    // On a last level the three criteria are distances: both checkpoints, then the full length.
    // Prepare must run again to pick this up, and with no earlier score it also clears the
    // outlines left by the first call.
    level->last = true;
    stars->Prepare(level, std::nullopt);
    EXPECT_EQ(star[0]->text->text, qx::HudText::Distance(250));
    EXPECT_EQ(star[1]->text->text, qx::HudText::Distance(520));
    EXPECT_EQ(star[2]->text->text, qx::HudText::Distance(812));
    for (auto* s : star) EXPECT_FALSE(s->outlineShown());
}

TEST_F(StarsTest, ShowAnimatedStaggersEarnedStarsInRealTime) {
    stars->Prepare(level, std::nullopt);
    qe::Time::SetTimeScale(0);  // paused: the animation still runs
    int calls = 0;
    stars->ShowAnimated(PlayerState::Score(1, true, 812, 80, true, true, true), [&] { ++calls; });
    EXPECT_TRUE(star[0]->starShown());
    EXPECT_FALSE(star[1]->starShown());
    // Five frames of 0.1 s make the half second between two stars.
    Step(5);
    EXPECT_TRUE(star[1]->starShown());
    EXPECT_FALSE(star[2]->starShown());
    Step(5);
    EXPECT_TRUE(star[2]->starShown());
    EXPECT_EQ(calls, 0);
    // The callback is due one more delay after the third star, so it has not come at 1.0 s but has
    // by 1.6 s.
    Step(6);
    EXPECT_EQ(calls, 1);
}

TEST_F(StarsTest, ShowAnimatedWithOnlyStarThreeOrNoStar) {
    stars->Prepare(level, std::nullopt);
    int calls = 0;
    stars->ShowAnimated(PlayerState::Score(0.3f, false, 240, 50, false, false, true), [&] { ++calls; });
    EXPECT_TRUE(star[2]->starShown()) << "no wait before the only star";
    EXPECT_FALSE(star[0]->starShown());
    // At 0.4 s the delay is still running; two more frames bring it to 0.6 s, past the half
    // second.
    Step(4);
    EXPECT_EQ(calls, 0);
    Step(2);
    EXPECT_EQ(calls, 1) << "called back one delay later";

    stars->ShowAnimated(PlayerState::Score(), [&] { ++calls; });
    EXPECT_EQ(calls, 2) << "no star: called back at once";
}

TEST_F(StarsTest, ShowSetsStarsWithoutAnimation) {
    stars->Show(PlayerState::Score(1, true, 812, 80, false, true, false));
    EXPECT_FALSE(star[0]->starShown());
    EXPECT_TRUE(star[1]->starShown());
    EXPECT_FALSE(star[2]->starShown());
}

}  // namespace
}  // namespace qxtest
