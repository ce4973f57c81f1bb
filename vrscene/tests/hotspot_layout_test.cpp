// The hot-spot layout, from the worked examples of the layout rules and the failure cases.
#include <gtest/gtest.h>
#include <vector>
#include "HotSpotLayout.h"
#include "NyRoot.h"
#include "scene_fixtures.h"

namespace {

// Comparable copy of a HotSpotRect, so that expected rectangles can be written as plain brace
// lists and compared as whole vectors.
struct Rect {
    int32_t left, top, right, bottom;
    int16_t identifier;
    // The identifier takes part, so a case fails on wrong numbering as well as on wrong geometry.
    bool operator==(const Rect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom && identifier == o.identifier;
    }
};

// GoogleTest finds this through the namespace of Rect and uses it to print a mismatch as readable
// coordinates instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << " #" << r.identifier << ")";
}

// Owns copies of what the layout returned, so it stays valid after RunLayout has freed the
// engine's arrays.
struct Layout {
    int16_t result = 0;
    std::vector<Rect> rects;
    std::vector<int32_t> copiedDirections;  // to-node of each link copy
};

// Runs the layout for links at the given angles (to-node i + 2 for link i) and frees the arrays.
Layout RunLayout(std::vector<double> angles, float hotSpotAngle, int16_t width, int16_t height) {
    std::vector<LinkRecord> links;
    // Distinct to-nodes show which link a copy came from: two equal entries in the result mean one
    // link was split in two.
    for (size_t i = 0; i < angles.size(); ++i) links.push_back(MakeLink(1, int32_t(i) + 2, angles[i]));
    Layout out;
    // Starting at -1 makes the copying loop below run zero times if the call leaves the count
    // alone, so null arrays are not read.
    int16_t count = -1;
    HotSpotRect* rects = nullptr;
    LinkRecord* copies = nullptr;
    // Height comes before width in this call, the reverse of RunLayout's own parameters and of
    // LayoutCase.
    out.result = ComputeLinkHotSpots(int32_t(links.size()), links.data(), hotSpotAngle, 1, height, width, &count,
                                     &rects, &copies, 0);
    for (int i = 0; i < count; ++i) {
        const HotSpotRect& r = rects[i];
        out.rects.push_back({r.left, r.top, r.right, r.bottom, r.identifier});
        out.copiedDirections.push_back(copies[i].toNode);
    }
    bmManager::Free(&rects);
    bmManager::Free(&copies);
    return out;
}

// The rows of kCases are brace lists matched by position, so the member order here must not change
// without them.
struct LayoutCase {
    const char* name;
    std::vector<double> angles;
    float hotSpotAngle;
    int16_t width, height;
    std::vector<Rect> expected;
    std::vector<int32_t> copiedToNodes;
};

// A direction d is centred on column width / 2 + d * width / 360. With 3600 columns, 0 gives 1800,
// and a 30-degree spot reaches 150 to either side: 1650 to 1950. At -175 the centre is 50, so the
// span -100 to 200 becomes 3500 to 3600 and 0 to 200. Neighbours at -10 and 10 meet at 1800 and
// stop 2 columns short of it, at 1798 and 1802. Identifiers count down from 254 by rectangle, not
// by link.
const LayoutCase kCases[] = {
    {"one link ahead", {0}, 30, 3600, 1800, {{1650, 750, 1950, 1050, 254}}, {2}},
    {"angle above 90 is taken as 90", {0}, 120, 3600, 1800, {{1350, 450, 2250, 1350, 254}}, {2}},
    {"close neighbours stop short of the midpoint", {-10, 10}, 30, 3600, 1800,
     {{1550, 750, 1798, 1050, 254}, {1802, 750, 2050, 1050, 253}}, {2, 3}},
    {"split at the left edge of the seam", {-175}, 30, 3600, 1800,
     {{3500, 750, 3600, 1050, 254}, {0, 750, 200, 1050, 253}}, {2, 2}},
    {"split at the right edge of the seam", {175}, 30, 3600, 1800,
     {{0, 750, 100, 1050, 254}, {3400, 750, 3600, 1050, 253}}, {2, 2}},
    {"the 4-column gap holds across the seam", {-179, 179}, 30, 3600, 1800,
     {{2, 750, 160, 1050, 254}, {3440, 750, 3598, 1050, 253}}, {2, 3}},
    {"directions 90 and -90 of the two-node tour", {90}, 30, 3600, 1800, {{2550, 750, 2850, 1050, 254}}, {2}},
    // Columns keep their low 16 bits: the next column, col(539.9) = 63991, wraps to -1545.
    {"16-bit columns wrap", {179.9}, 90, 32000, 16000, {{27991, 4000, 15221, 12000, 254}}, {2}},
    // Out of the assumed order, each link is split; the third rectangle fills the n + 1 entries.
    {"disordered input stops at n + 1 entries", {1000, 1000}, 90, 3600, 1800,
     {{0, 450, 4598, 1350, 254}, {7750, 450, 3600, 1350, 253}, {0, 450, 5050, 1350, 252}}, {2, 2, 3}},
};

class LayoutTable : public testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTable, GivesTheWorkedRectangles) {
    const LayoutCase& c = GetParam();
    // The count is taken as a baseline rather than expected to be zero, so blocks held elsewhere
    // don't disturb the leak check.
    const int32_t live = bmManager::LiveBlockCount();
    Layout out = RunLayout(c.angles, c.hotSpotAngle, c.width, c.height);
    EXPECT_EQ(out.result, kEngineOk);
    EXPECT_EQ(out.rects, c.expected);
    EXPECT_EQ(out.copiedDirections, c.copiedToNodes);
    EXPECT_EQ(bmManager::LiveBlockCount(), live);
}

INSTANTIATE_TEST_SUITE_P(HotSpots, LayoutTable, testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.name;
    // GoogleTest accepts only letters, digits and underscores in a parameter name, so "one link
    // ahead" becomes "one_link_ahead". The results must stay unique within the table.
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

TEST(HotSpotLayout, ArraysHoldNPlusOneEntriesFromTheBlockManager) {
    LinkRecord link = MakeLink(1, 2, 0);
    int16_t count = 0;
    HotSpotRect* rects = nullptr;
    LinkRecord* copies = nullptr;
    ASSERT_EQ(ComputeLinkHotSpots(1, &link, 30, 1, 1800, 3600, &count, &rects, &copies, 0), kEngineOk);
    // One link can yield two rectangles at the seam, so the arrays have room for 2 entries even
    // though this link, straight ahead, needs one.
    EXPECT_EQ(bmManager::BlockSize(rects), 2u * sizeof(HotSpotRect));
    EXPECT_EQ(bmManager::BlockSize(copies), 2u * sizeof(LinkRecord));
    // Comparing raw bytes covers padding too, which works because MakeLink zeroes the record
    // before filling it.
    EXPECT_EQ(std::memcmp(&copies[0], &link, sizeof link), 0);
    bmManager::Free(&rects);
    bmManager::Free(&copies);
}

TEST(HotSpotLayout, CopiesAreOptional) {
    // The angle -175 crosses the seam, so the null copy array is also exercised where one link is
    // stored twice.
    LinkRecord link = MakeLink(1, 2, -175);
    int16_t count = 0;
    HotSpotRect* rects = nullptr;
    const int32_t live = bmManager::LiveBlockCount();
    ASSERT_EQ(ComputeLinkHotSpots(1, &link, 30, 1, 1800, 3600, &count, &rects, nullptr, 0), kEngineOk);
    EXPECT_EQ(count, 2);
    // One extra block is the rectangle array; a copy array made despite the null pointer would
    // raise this to 2.
    EXPECT_EQ(bmManager::LiveBlockCount(), live + 1);
    bmManager::Free(&rects);
}

TEST(HotSpotLayout, StoresAtMost32767Rectangles) {
    // More links than a 16-bit count can express, all at the same angle; the layout has to stop
    // storing at 32767 although its inputs go on.
    std::vector<LinkRecord> links(40000, MakeLink(1, 2, 0));
    int16_t count = 0;
    HotSpotRect* rects = nullptr;
    ASSERT_EQ(ComputeLinkHotSpots(int32_t(links.size()), links.data(), 30, 1, 1800, 3600, &count, &rects, nullptr, 0),
              kEngineOk);
    EXPECT_EQ(count, 32767);
    // Identifiers keep falling below zero: the last one is -32512, which still fits 16 bits.
    EXPECT_EQ(rects[32766].identifier, 254 - 32766);
    bmManager::Free(&rects);
}

struct RefusedCase {
    const char* name;
    int32_t n;
    bool nullLinks, nullCount, nullRects;
    // Position of the allocation to refuse, counted from 1: the rectangle array is the first and
    // the copy array the second.
    int failAllocation;  // 0: none
    int16_t result;
};

// Having nothing to lay out counts as success, while a missing output pointer, an impossible size
// or a refused block is a failure. The 0x7FFFFFFF row has only one real link behind it, so it must
// be turned down before the links are walked.
const RefusedCase kRefused[] = {
    {"no links", 0, false, false, false, 0, kEngineOk},
    {"negative count", -3, false, false, false, 0, kEngineOk},
    {"null link pointer", 1, true, false, false, 0, kEngineOk},
    {"null count pointer", 1, false, true, false, 0, kEngineFailure},
    {"null array pointer", 1, false, false, true, 0, kEngineFailure},
    {"arrays beyond 32-bit sizes", 0x7FFFFFFF, false, false, false, 0, kEngineFailure},
    {"rectangle array refused", 1, false, false, false, 1, kEngineFailure},
    {"copy array refused", 1, false, false, false, 2, kEngineFailure},
};

TEST(HotSpotLayout, NothingToDoOrRefusedLeavesNoBlockAndNullArrays) {
    for (const RefusedCase& c : kRefused) {
        SCOPED_TRACE(c.name);
        LinkRecord link = MakeLink(1, 2, 0);
        // A nonzero start value, so that the later check for 0 proves the call wrote it.
        int16_t count = 77;
        HotSpotRect* rects = reinterpret_cast<HotSpotRect*>(&link);  // must be overwritten with null
        LinkRecord* copies = &link;
        const int32_t live = bmManager::LiveBlockCount();
        // When the second allocation is refused the rectangle array already exists, so the live
        // count below shows that it was given back.
        if (c.failAllocation) bmManager::FailNthAllocation(c.failAllocation);
        int16_t result = ComputeLinkHotSpots(c.n, c.nullLinks ? nullptr : &link, 30, 1, 1800, 3600,
                                             c.nullCount ? nullptr : &count, c.nullRects ? nullptr : &rects,
                                             &copies, 0);
        // Disarmed before the checks, so a failure that was not used up cannot reach the next row.
        bmManager::ClearFailures();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(bmManager::LiveBlockCount(), live);
        if (!c.nullCount && !c.nullRects) {  // refused before anything was touched otherwise
            EXPECT_EQ(count, 0);
            EXPECT_EQ(rects, nullptr);
            EXPECT_EQ(copies, nullptr);
        }
    }
}

}  // namespace
