/*
 * Drives a row of five rating stars with hand-made pointer events and checks the highlight, the
 * rating and the done flag. The stars are called directly, so each test must send enter, down,
 * exit and up in the order a real touch would.
 */
#include <gtest/gtest.h>

#include "engine/ui/PointerEventData.h"
#include "game/hud/StarScript.h"
#include "game/hud/StarsScript.h"
#include "support/EngineFixture.h"

namespace qxtest {
namespace {

class RatingStarsTest : public EngineFixture {
protected:
    // The row stays inactive until the five stars and the rating component are attached, so
    // activation finds the row complete.
    void SetUp() override {
        EngineFixture::SetUp();
        auto* row = qe::GameObject::Create("Rating");
        row->SetActive(false);
        for (int i = 0; i < 5; ++i) {
            auto* go = qe::GameObject::Create("Star");
            go->transform()->SetParent(row->transform(), false);
            star[i] = go->AddComponent<qx::StarScript>();
        }
        rating = row->AddComponent<qx::StarsScript>();
        row->SetActive(true);
    }
    int Highlighted() const {
        int n = 0;
        for (auto* s : star) n += s->highlighted() ? 1 : 0;
        return n;
    }
    qe::PointerEventData e;
    qx::StarScript* star[5] = {};
    qx::StarsScript* rating = nullptr;
};

TEST_F(RatingStarsTest, PressingAndReleasingOverTheFourthStarRatesFour) {
    ASSERT_EQ(rating->stars.size(), 5u);
    star[3]->OnPointerEnter(e);
    star[3]->OnPointerDown(e);
    EXPECT_EQ(Highlighted(), 4);
    // Index 3 is the fourth star, so the release stores 4, the number of highlighted stars, not
    // the index.
    star[3]->OnPointerUp(e);
    EXPECT_EQ(rating->rate, 4);
    EXPECT_TRUE(rating->done);
    // Once rated, further touches change nothing.
    star[0]->OnPointerExit(e);
    star[1]->OnPointerDown(e);
    EXPECT_EQ(rating->rate, 4);
    EXPECT_EQ(Highlighted(), 4);
}

TEST_F(RatingStarsTest, DraggingAcrossUpdatesTheChoice) {
    star[1]->OnPointerEnter(e);
    star[1]->OnPointerDown(e);
    star[1]->OnPointerExit(e);
    // The press began on another star, yet entering this one moves the choice to 5.
    star[4]->OnPointerEnter(e);
    EXPECT_EQ(Highlighted(), 5);
    star[1]->OnPointerUp(e);  // the release goes to the star first pressed
    EXPECT_EQ(rating->rate, 5);
    EXPECT_TRUE(rating->done);
}

TEST_F(RatingStarsTest, SlidingOffBeforeReleasingRatesNothing) {
    star[3]->OnPointerEnter(e);
    star[3]->OnPointerDown(e);
    star[3]->OnPointerExit(e);
    // The release still reaches the pressed star, but with no star under the pointer the rating
    // stays 0 and open.
    star[3]->OnPointerUp(e);
    EXPECT_EQ(rating->rate, 0);
    EXPECT_FALSE(rating->done);
    EXPECT_EQ(Highlighted(), 0);
}

}  // namespace
}  // namespace qxtest
