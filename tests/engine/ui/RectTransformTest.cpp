/*
 * Checks how UI rectangles are placed and what they draw, by comparing screen pixels with values
 * worked out by hand. A rectangle gets its place from its parent's, through anchors, pivot,
 * position and size; the canvas scale then turns canvas units into pixels. Images and text turn
 * that rectangle into quads and text runs when the canvas is built, and layout groups overwrite
 * the rectangles of their children when the layout is updated. Layout has to be updated again
 * after the screen size changes, before positions are read. Coordinates start at the bottom left,
 * with y going up.
 */
#include <cmath>

#include "engine/render/DrawList.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "support/EngineFixture.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using qxtest::MakeCanvas;
using qxtest::MakeRect;

class RectTransformTest : public qxtest::EngineFixture {};

// Compares to a thousandth of a pixel, since scaling and rotation leave small rounding errors.
void ExpectRect(const qe::Rect& r, glm::vec2 min, glm::vec2 max) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f);
    EXPECT_NEAR(r.min.y, min.y, 1e-3f);
    EXPECT_NEAR(r.max.x, max.x, 1e-3f);
    EXPECT_NEAR(r.max.y, max.y, 1e-3f);
}

// The position places the pivot relative to the anchors, and the size is added to the span between
// them. With equal anchors that span is zero and the size is the plain size; a negative size on
// stretched anchors leaves margins.
struct AnchorCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, pos, size;
    glm::vec2 screenMin, screenMax;
};

TEST_F(RectTransformTest, AnchorsPivotAndStretchOnTheScreen) {
    auto* canvas = MakeCanvas("Canvas");
    // On the 800 x 600 canvas, "pivot bottom-left" starts at the centre (400, 300) plus (10, 20),
    // giving (410, 320), and ends 100 x 50 further on. The full stretch is 800 - 20 = 780 wide,
    // centred on 400, so it runs from 10 to 790.
    const AnchorCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {350, 275}, {450, 325}},
        {"pivot bottom-left", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 20}, {100, 50}, {410, 320}, {510, 370}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {40, 30}, {755, 565}, {795, 595}},
        {"full stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20}, {790, 580}},
        {"horizontal stretch at the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 60}, {0, 530}, {800, 590}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* r = MakeRect(canvas, c.name, c.anchorMin, c.anchorMax, c.pivot, c.pos, c.size);
        ExpectRect(r->screenRect(), c.screenMin, c.screenMax);
    }
}

TEST_F(RectTransformTest, OffsetsEditTheEdgesRelativeToTheAnchors) {
    auto* canvas = MakeCanvas("Canvas");
    // The uneven pivot matters: setting the offsets has to move the edges themselves, wherever the
    // pivot is. The maximum corner becomes 800 - 30 = 770 and 600 - 40 = 560.
    auto* r = MakeRect(canvas, "Panel", {0, 0}, {1, 1}, {0.25f, 0.75f}, {0, 0}, {0, 0});
    r->SetOffsetMin({10, 20});
    r->SetOffsetMax({-30, -40});
    EXPECT_NEAR(r->offsetMin().x, 10, 1e-4f);
    EXPECT_NEAR(r->offsetMax().y, -40, 1e-4f);
    ExpectRect(r->screenRect(), {10, 20}, {770, 560});
}

TEST_F(RectTransformTest, NestedRectanglesFollowParentScaleAndRotation) {
    auto* canvas = MakeCanvas("Canvas");
    auto* panel = MakeRect(canvas, "Panel", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100});
    auto* child = MakeRect(panel, "Child", {0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, -20});
    // The child spans the right half of the panel, 200 to 300. Its height is 100 - 20 = 80 about
    // the middle at 150, so 110 to 190.
    ExpectRect(child->screenRect(), {200, 110}, {300, 190});
    // Scaling the parent about its pivot (its bottom-left corner) scales the child with it.
    panel->transform()->SetLocalScale({2, 2, 1});
    // Measured from the panel's corner at (100, 100), the child's 100 to 200 across doubles to 200
    // to 400, which is 300 to 500 on the screen.
    ExpectRect(child->screenRect(), {300, 120}, {500, 280});
    // A quarter turn of the child about its own centre swaps its extents.
    panel->transform()->SetLocalScale({1, 1, 1});
    child->transform()->SetLocalEulerAngles({0, 0, 90});
    // The centre stays at (250, 150) while the 100 x 80 size becomes 80 x 100.
    ExpectRect(child->screenRect(), {210, 100}, {290, 200});
    // These two points tell the turned shape from the unturned one: the first lies inside it only
    // after the turn, the second only before.
    EXPECT_TRUE(child->ContainsScreenPoint({250, 105}));
    EXPECT_FALSE(child->ContainsScreenPoint({205, 150}));
}

TEST_F(RectTransformTest, ReferenceResolutionScalesTheCanvas) {
    auto* canvas = MakeCanvas("Canvas", {1600, 900});
    canvas->referenceResolution = {800, 450};
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
    auto* r = MakeRect(canvas, "Box", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {100, 50});
    ExpectRect(r->screenRect(), {20, 20}, {220, 120});
    // Matching height on a wider screen scales by the height only.
    engine().GetSubsystem<qe::UiSystem>().SetScreenSize({1800, 900});
    // The width ratio is now 1800 / 800 = 2.25 and the height ratio 900 / 450 = 2. A match of 1
    // takes the height ratio, so the canvas becomes 1800 / 2 = 900 units wide.
    canvas->matchWidthOrHeight = 1.0f;
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
    ExpectRect(canvas->rectTransform()->rect(), {0, 0}, {900, 450});
}

// Sums the cross products of neighbouring corners, which gives twice the signed area. The corners
// must go round the outline in order; the absolute value makes the direction irrelevant.
float QuadArea(const qe::DrawQuad& q) {
    float a = 0;
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 &p = q.corners[i], &n = q.corners[(i + 1) % 4];
        a += p.x * n.y - n.x * p.y;
    }
    return std::abs(a) * 0.5f;
}

// Skips items of other kinds, such as text runs, and copies the quads so that they stay usable
// after the canvas is built again.
std::vector<qe::DrawQuad> Quads(const qe::DrawList& list) {
    std::vector<qe::DrawQuad> out;
    for (auto& item : list.items)
        if (auto* q = std::get_if<qe::DrawQuad>(&item)) out.push_back(*q);
    return out;
}

TEST_F(RectTransformTest, ImagesEmitQuadsForEachType) {
    auto* canvas = MakeCanvas("Canvas");
    auto* r = MakeRect(canvas, "Image", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 200});
    auto* image = r->gameObject()->AddComponent<qe::Image>();
    image->color = {1, 0, 0, 0.5f};
    qe::UiSprite sprite;
    sprite.texture = 7;
    sprite.size = {64, 64};
    sprite.border = {16, 16, 16, 16};
    image->SetSprite(sprite);

    auto simple = Quads(canvas->Build());
    ASSERT_EQ(simple.size(), 1u);
    EXPECT_EQ(simple[0].corners[0], glm::vec2(100, 100));
    EXPECT_EQ(simple[0].corners[2], glm::vec2(300, 300));
    EXPECT_EQ(simple[0].texture, 7u);
    EXPECT_FLOAT_EQ(simple[0].color.a, 0.5f);

    image->type = qe::Image::Type::Sliced;
    auto sliced = Quads(canvas->Build());
    // The borders cut the picture into three columns and three rows. The first quad is the
    // bottom-left corner, 16 pixels wide, and its texture part ends at 16 / 64 = 0.25.
    ASSERT_EQ(sliced.size(), 9u);
    EXPECT_EQ(sliced[0].corners[2], glm::vec2(116, 116));  // fixed corner keeps its pixel size
    EXPECT_FLOAT_EQ(sliced[0].uvs[2].x, 0.25f);

    image->type = qe::Image::Type::Filled;
    image->fillMethod = qe::Image::FillMethod::Horizontal;
    image->fillAmount = 0.25f;
    auto horizontal = Quads(canvas->Build());
    ASSERT_EQ(horizontal.size(), 1u);
    // A quarter of 200 pixels ends at 100 + 50 = 150. The texture coordinate stops at 0.25 as
    // well, so the picture is cut off and not squeezed.
    EXPECT_EQ(horizontal[0].corners[2], glm::vec2(150, 300));
    EXPECT_FLOAT_EQ(horizontal[0].uvs[2].x, 0.25f);

    image->fillMethod = qe::Image::FillMethod::Radial360;
    for (float amount : {0.25f, 0.5f, 0.8f, 1.0f}) {
        SCOPED_TRACE(amount);
        image->fillAmount = amount;
        float area = 0;
        for (auto& q : Quads(canvas->Build())) area += QuadArea(q);
        // A sweep about the centre of a square covers area in proportion to its angle at whole
        // quarters, but not in general between them. For 0.8 the check is therefore just that more
        // than three quarters of the 200 x 200 pixels are covered.
        if (amount == 0.8f) EXPECT_GT(area, 0.75f * 40000.0f);
        else EXPECT_NEAR(area, amount * 40000.0f, 1.0f);
    }
    image->fillAmount = 0.0f;
    EXPECT_TRUE(Quads(canvas->Build()).empty());
}

TEST_F(RectTransformTest, TextRunsCarryScreenRectAndBestFitSize) {
    auto* canvas = MakeCanvas("Canvas", {1600, 1200});
    canvas->referenceResolution = {800, 600};
    auto* r = MakeRect(canvas, "Label", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {200, 40});
    auto* text = r->gameObject()->AddComponent<qe::Text>();
    text->text = "Hello";
    text->fontSize = 20;
    const auto& list = canvas->Build();
    ASSERT_EQ(list.items.size(), 1u);
    auto& run = std::get<qe::TextRun>(list.items[0]);
    // The scale is 1600 / 800 = 2, which doubles both the font size and the rectangle.
    EXPECT_FLOAT_EQ(run.size, 40.0f);  // canvas units to pixels
    EXPECT_EQ(run.rectMin, glm::vec2(20, 20));
    EXPECT_EQ(run.rectMax, glm::vec2(420, 100));

    // Best fit picks the largest size whose estimate fits the box.
    text->bestFit = true;
    text->minSize = 8;
    text->maxSize = 60;
    float size = text->resolvedFontSize();
    // Sizes here are in canvas units again, for a box 200 wide and 40 high with half a unit of
    // slack. One size larger must overflow, which shows that the chosen size is the largest that
    // fits.
    EXPECT_LE(text->Measure(size, 200).y, 40.5f);
    EXPECT_GT(text->Measure(size + 1, 200).y, 40.5f);
    text->text = std::string(200, 'x');  // never fits: the minimum
    EXPECT_FLOAT_EQ(text->resolvedFontSize(), 8.0f);
}

TEST_F(RectTransformTest, LayoutGroupsStackRowsAndFitTheContent) {
    auto* canvas = MakeCanvas("Canvas");
    auto* content = MakeRect(canvas, "Content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    auto* v = content->gameObject()->AddComponent<qe::VerticalLayoutGroup>();
    // The fives are the side margins and the tens those at the top and bottom, as the expected
    // rows show.
    v->padding = {5, 5, 10, 10};
    v->spacing = 4;
    v->childControlWidth = v->childForceExpandWidth = true;
    v->fitToContents = true;
    std::vector<qe::RectTransform*> rows;
    // The width of 50 is replaced by the group, which controls widths; the height of 30 is kept.
    for (int i = 0; i < 3; ++i) rows.push_back(MakeRect(content, "Row", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 30}));
    engine().GetSubsystem<qe::UiSystem>().UpdateLayout();
    EXPECT_NEAR(content->rect().height(), 10 + 30 * 3 + 4 * 2 + 10, 1e-3f);
    // The content hangs from the top of the screen, so the first row starts at 600 - 10 = 590.
    // Each further row lies 30 + 4 = 34 lower, which puts the top of the third at 522.
    ExpectRect(rows[0]->screenRect(), {5, 560}, {795, 590});
    ExpectRect(rows[2]->screenRect(), {5, 492}, {795, 522});
    // A wider screen widens the rows (controlled width fills even without force-expand).
    v->childForceExpandWidth = false;
    engine().GetSubsystem<qe::UiSystem>().SetScreenSize({1000, 600});
    engine().GetSubsystem<qe::UiSystem>().UpdateLayout();
    ExpectRect(rows[1]->screenRect(), {5, 526}, {995, 556});

    auto* grid = MakeRect(canvas, "Grid", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {250, 300})->gameObject()->AddComponent<qe::GridLayoutGroup>();
    grid->cellSize = {100, 50};
    grid->spacing = {10, 10};
    std::vector<qe::RectTransform*> cells;
    for (int i = 0; i < 3; ++i) cells.push_back(MakeRect(grid, "Cell", {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {1, 1}));
    engine().GetSubsystem<qe::UiSystem>().UpdateLayout();
    // Two columns need 100 + 10 + 100 = 210 of the 250 units; a third would need 320. The third
    // cell therefore wraps to a second row, whose top is at 300 - 50 - 10 = 240.
    EXPECT_EQ(grid->columnCount(3), 2);
    ExpectRect(cells[1]->screenRect(), {110, 250}, {210, 300});
    ExpectRect(cells[2]->screenRect(), {0, 190}, {100, 240});
}

}  // namespace
