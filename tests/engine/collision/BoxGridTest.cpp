// The grid must find exactly the overlapping pairs a comparison of every box
// with every other finds, in index order, wherever the boxes lie: near the
// origin, far out where floats are coarse, in crowds, sparse, with boxes
// larger than any cell and with broken ones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "engine/collision/BoxGrid.h"

namespace {

struct Layout {
    const char* name;
    float origin;     // where the boxes lie
    float spread;     // over how wide an area
    float smallest;   // box sides, from
    float largest;    // to
    int count;
    int brokenEvery;  // 0: none; else every n-th box is irregular
};

std::vector<PlacedBox> makeBoxes(const Layout& layout, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> place(layout.origin, layout.origin + layout.spread);
    std::uniform_real_distribution<float> side(layout.smallest, layout.largest);
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<PlacedBox> boxes;
    for (int i = 0; i < layout.count; ++i) {
        const float x = place(random), y = place(random);
        PlacedBox box{x, y, x + side(random), y + side(random)};
        if (layout.brokenEvery != 0 && i % layout.brokenEvery == 0) {
            switch ((i / layout.brokenEvery) % 4) {
            case 0: box.right = inf; break;
            case 1: box.top = std::nanf(""); break;
            case 2: std::swap(box.left, box.right); break;
            default: box = PlacedBox{-inf, -inf, inf, inf}; break;
            }
        }
        // Now and then a box sharing an edge or a corner with the one
        // before it, which must not count as an overlap.
        if (i > 0 && i % 7 == 0) {
            const PlacedBox& before = boxes.back();
            box = PlacedBox{before.right, before.top, before.right + (before.right - before.left), before.bottom};
        }
        boxes.push_back(box);
    }
    return boxes;
}

std::vector<std::vector<uint32_t>> partnersByWalk(const std::vector<PlacedBox>& boxes) {
    std::vector<std::vector<uint32_t>> partners(boxes.size());
    for (size_t a = 0; a < boxes.size(); ++a)
        for (size_t b = a + 1; b < boxes.size(); ++b)
            if (boxesOverlap(boxes[a], boxes[b])) partners[a].push_back(static_cast<uint32_t>(b));
    return partners;
}

TEST(BoxGridTest, PairsAndQueriesMatchAWalkOverEveryBox) {
    const Layout layouts[] = {
        {"crowd of small boxes", 0.0f, 300.0f, 4.0f, 24.0f, 400, 0},
        {"sparse small boxes", -5000.0f, 10000.0f, 1.0f, 8.0f, 300, 0},
        {"mixed sizes, some huge", 0.0f, 800.0f, 1.0f, 400.0f, 250, 0},
        {"far out, floats one unit apart", 16777216.0f, 2000.0f, 2.0f, 40.0f, 300, 0},
        {"far out, coarser than the boxes", 1.0e9f, 1.0e5f, 64.0f, 512.0f, 300, 0},
        {"zero-size boxes", 0.0f, 50.0f, 0.0f, 0.0f, 200, 0},
        {"broken boxes among good ones", 0.0f, 500.0f, 2.0f, 30.0f, 300, 5},
        {"all broken", 0.0f, 500.0f, 2.0f, 30.0f, 40, 1},
        {"fewer than a grid pays for", 0.0f, 100.0f, 5.0f, 30.0f, 3, 0},
    };
    for (const Layout& layout : layouts) {
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(testing::Message() << layout.name << ", seed " << seed);
            const std::vector<PlacedBox> boxes = makeBoxes(layout, seed);
            const auto expected = partnersByWalk(boxes);

            BoxGrid grid;
            grid.clear();
            for (const PlacedBox& box : boxes) grid.add(box);
            grid.findPairs();
            grid.build();
            std::vector<uint32_t> found;
            for (size_t a = 0; a < boxes.size(); ++a) {
                const BoxGrid::Range range = grid.partnersAfter(a);
                ASSERT_EQ(std::vector<uint32_t>(range.begin(), range.end()), expected[a]) << "pairs of box " << a;
                grid.query(boxes[a], a + 1, found);
                ASSERT_EQ(found, expected[a]) << "query of box " << a;
            }
            // A query from a box that is not in the grid, from index 0.
            const PlacedBox probe{layout.origin + layout.spread / 3, layout.origin + layout.spread / 3,
                                  layout.origin + layout.spread / 2, layout.origin + layout.spread / 2};
            std::vector<uint32_t> walk;
            for (size_t b = 0; b < boxes.size(); ++b)
                if (boxesOverlap(probe, boxes[b])) walk.push_back(static_cast<uint32_t>(b));
            grid.query(probe, 0, found);
            EXPECT_EQ(found, walk);
        }
    }
}

// The grid is refilled every pass; nothing of the last fill may leak into
// the next, whether that had more boxes, fewer or broken ones.
TEST(BoxGridTest, RefillingForgetsTheLastFill) {
    BoxGrid grid;
    const Layout big{"big", 0.0f, 400.0f, 2.0f, 40.0f, 300, 6};
    const Layout small{"small", 1000.0f, 60.0f, 5.0f, 20.0f, 30, 0};
    for (const Layout* layout : {&big, &small, &big, &small}) {
        const std::vector<PlacedBox> boxes = makeBoxes(*layout, 9);
        grid.clear();
        for (const PlacedBox& box : boxes) grid.add(box);
        grid.findPairs();
        const auto expected = partnersByWalk(boxes);
        for (size_t a = 0; a < boxes.size(); ++a) {
            const BoxGrid::Range range = grid.partnersAfter(a);
            ASSERT_EQ(std::vector<uint32_t>(range.begin(), range.end()), expected[a]) << layout->name << ", box " << a;
        }
    }
}

}  // namespace
