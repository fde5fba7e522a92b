// The overlay batcher merges quads into fewer draws only where no quad drawn
// in between overlaps them, so the blended picture stays the one drawn in order.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Bitmap.h"
#include "engine/render/OverlayBatcher.h"
#include "engine/render/Texture.h"

namespace {

using qe::BatchVertex;
using qe::OverlayBatcher;

struct Drawn {
    char texture;
    int clip;
    float x;  // left edge: names the quad
};

struct Case {
    const char* name;
    // Quads in drawing order: texture letter, clip, left, bottom, right, top.
    std::vector<std::tuple<char, int, float, float, float, float>> quads;
    std::vector<std::vector<float>> batches;  // the left edges of each batch's quads, in order
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class OverlayBatcherTest : public ::testing::TestWithParam<Case> {};

TEST_P(OverlayBatcherTest, MergesOnlyWhatNothingInBetweenCovers) {
    const Case& c = GetParam();
    std::shared_ptr<qe::Texture> a = std::make_shared<qe::Texture>(qe::Bitmap(2, 2), "a");
    std::shared_ptr<qe::Texture> b = std::make_shared<qe::Texture>(qe::Bitmap(2, 2), "b");
    OverlayBatcher batcher;
    for (const auto& [t, clip, x0, y0, x1, y1] : c.quads) {
        OverlayBatcher::Key key;
        key.texture = t == 'a' ? a : b;
        key.clip = clip;
        glm::u8vec4 col{255, 255, 255, 255};
        BatchVertex v[4] = {{{x0, y0, 0}, {0, 0}, col}, {{x0, y1, 0}, {0, 1}, col}, {{x1, y1, 0}, {1, 1}, col},
                            {{x1, y0, 0}, {1, 0}, col}};
        batcher.Add(key, v);
    }
    std::vector<std::vector<float>> got;
    for (const auto& batch : batcher.batches()) {
        got.emplace_back();
        batcher.ForEachQuad(batch, [&](const std::array<BatchVertex, 4>& q) { got.back().push_back(q[0].position.x); });
    }
    EXPECT_EQ(got, c.batches) << c.name;
    batcher.Clear();
    EXPECT_TRUE(batcher.batches().empty());
}

// Panels (a) and their labels (b) side by side, as a HUD draws them.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverlayBatcherTest,
    ::testing::Values(
        Case{"labels on separate panels share one draw per texture",
             {{'a', -1, 0, 0, 10, 10}, {'b', -1, 1, 1, 9, 9}, {'a', -1, 20, 0, 30, 10}, {'b', -1, 21, 1, 29, 9}},
             {{0, 20}, {1, 21}}},
        Case{"a quad covered by one drawn in between keeps its place",
             {{'a', -1, 0, 0, 10, 10}, {'b', -1, 5, 5, 15, 15}, {'a', -1, 8, 8, 12, 12}},
             {{0}, {5}, {8}}},
        Case{"quads that only touch do not hold each other back",
             {{'a', -1, 0, 0, 10, 10}, {'b', -1, 10, 0, 20, 10}, {'a', -1, 20, 0, 30, 10}},
             {{0, 20}, {10}}},
        Case{"a cover further back still blocks the earlier batch",
             {{'a', -1, 0, 0, 10, 10}, {'b', -1, 40, 0, 50, 10}, {'b', -1, 2, 2, 4, 4}, {'a', -1, 3, 3, 5, 5}},
             {{0}, {40, 2}, {3}}},
        Case{"a different clip is a different draw",
             {{'a', -1, 0, 0, 10, 10}, {'a', 0, 20, 0, 30, 10}, {'a', -1, 40, 0, 50, 10}},
             {{0, 40}, {20}}}),
    [](const ::testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

}  // namespace
