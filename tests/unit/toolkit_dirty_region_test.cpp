/*
 * Checks how DirtyRegion gathers rectangles that need painting. A table of cases feeds Add in
 * order and compares the rectangles kept; a separate test goes past the limit on their number.
 */
#include "controls/dirty_region.h"
#include "toolkit_fixture_printers.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

using toolkit::DirtyRegion;
using toolkit::TRect;

namespace {

// `expected` is compared as a list, so the order of its rectangles counts as well as their extent.
struct RegionCase {
    std::string name;
    std::vector<TRect> added;
    std::vector<TRect> expected;
    friend std::ostream& operator<<(std::ostream& out, const RegionCase& c) { return out << c.name; }
};

// Merging gives the bounding box and repeats while the result overlaps another. In the fourth case
// x 5 to 35 meets both 0 to 10 and 30 to 40, leaving one 40 x 10 rectangle. Rectangles that share
// just a border have no common pixel and stay separate.
const RegionCase kRegions[] = {
    {"DisjointOnesStayInTheirOrder",
     {TRect::FromSize(100, 100, 10, 10), TRect::FromSize(0, 0, 10, 10)},
     {TRect::FromSize(100, 100, 10, 10), TRect::FromSize(0, 0, 10, 10)}},
    {"OverlappingOnesMerge",
     {TRect::FromSize(0, 0, 20, 20), TRect::FromSize(10, 10, 20, 20)},
     {TRect::FromSize(0, 0, 30, 30)}},
    {"TouchingOnesStayApart",
     {TRect::FromSize(0, 0, 10, 10), TRect::FromSize(10, 0, 10, 10)},
     {TRect::FromSize(0, 0, 10, 10), TRect::FromSize(10, 0, 10, 10)}},
    {"AMergedOneTakesInWhatItNowReaches",
     {TRect::FromSize(0, 0, 10, 10), TRect::FromSize(30, 0, 10, 10), TRect::FromSize(5, 0, 30, 5)},
     {TRect::FromSize(0, 0, 40, 10)}},
    // The added one misses the first and meets the second; merged with it, it reaches the first.
    {"AMergedOneTakesInAnEarlierOneItNowReaches",
     {TRect::FromSize(0, 0, 10, 10), TRect::FromSize(5, 20, 25, 10), TRect::FromSize(20, 0, 10, 25)},
     {TRect::FromSize(0, 0, 30, 30)}},
    {"EmptyOnesAreNothing", {TRect::FromSize(5, 5, 0, 10), TRect{}}, {}},
};

class DirtyRegionTest : public ::testing::TestWithParam<RegionCase> {};

TEST_P(DirtyRegionTest, HoldsWhatMustBePaintedOnce) {
    DirtyRegion region;
    for (const TRect& rect : GetParam().added)
        region.Add(rect);
    // Rects() looks without changing anything, so it comes before Take(), which hands over the
    // same list and leaves the region empty.
    EXPECT_EQ(region.Rects(), GetParam().expected);
    EXPECT_EQ(region.Take(), GetParam().expected);
    EXPECT_TRUE(region.Empty());
}

// The case names become part of the test names, so gtest needs them unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Regions, DirtyRegionTest, ::testing::ValuesIn(kRegions),
                         [](const auto& region) { return region.param.name; });

TEST(DirtyRegion, ManySmallOnesCollapseIntoTheirBoundingBox) {
    DirtyRegion region;
    // The loop runs to kMostRects inclusive, one more than the limit. Steps of 20 and 5 leave gaps
    // between the 10 x 4 rectangles, so overlap cannot be what joins them.
    for (int i = 0; i <= static_cast<int>(DirtyRegion::kMostRects); ++i)
        region.Add(TRect::FromSize(i * 20, i * 5, 10, 4));
    const int last = static_cast<int>(DirtyRegion::kMostRects);
    const std::vector<TRect> bounding{{0, 0, last * 20 + 10, last * 5 + 4}};
    EXPECT_EQ(region.Rects(), bounding);
}

} // namespace
