// The pure rules under the job: the memory budget and the pixel write.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "BandSizing.h"
#include "PixelRules.h"

namespace {

// The budget is a quarter of physical memory, cut to 512 MiB, and halved last when a fragment
// store shares it: 24 GiB gives 6 GiB, then 512 MiB, then 256 MiB. Cut down to 32 bits, the 4 GiB
// + 400 case would yield just 100 bytes.
TEST(MemoryBudget, QuarterOfPhysicalMemoryCappedForA32BitProcess) {
    struct Case {
        uint64_t physical;
        bool fragmentStore;
        uint64_t budget;
    } cases[] = {
        {1000, false, 250},
        {1000, true, 125},
        {1ull << 30, false, 256ull << 20},
        {24ull << 30, false, 512ull << 20},           // what the machine here reports
        {24ull << 30, true, 256ull << 20},
        {(4ull << 30) + 400, false, 512ull << 20},    // above 4 GiB: no 32-bit wrap
        {std::numeric_limits<uint64_t>::max(), false, 512ull << 20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MemoryBudget(c.physical, c.fragmentStore), c.budget) << c.physical << " " << c.fragmentStore;
}

TEST(BandPlan, BalancedBandsAndHalving) {
    BandPlan plan;
    // A row costs 50 * 2 = 100 bytes. Ten rows at up to 7 a band need two bands, and sharing them
    // out evenly gives 5 rows each rather than 7 and 3.
    ASSERT_TRUE(PlanBands(7 * 100, 50, 2, 10, &plan));  // 7 rows fit: 2 bands of 5
    EXPECT_EQ(plan.nBands, 2);
    EXPECT_EQ(plan.bandRows, 5);
    ASSERT_TRUE(HalveBands(10, &plan));  // 2 rows fit: 5 bands of 2
    EXPECT_EQ(plan.nBands, 5);
    EXPECT_EQ(plan.bandRows, 2);
    ASSERT_TRUE(HalveBands(10, &plan));
    EXPECT_EQ(plan.bandRows, 1);
    // A band of one row can't be halved, so the caller learns here that no smaller plan exists.
    EXPECT_FALSE(HalveBands(10, &plan));
    EXPECT_FALSE(PlanBands(99, 50, 2, 10, &plan)) << "not one row";
}

// Above 64 MiB the stripe count is the size over 16 MiB, rounded up, and the rows are shared out
// rounding up: 250 MiB gives 16 stripes, and 1000 / 16 = 62.5 becomes 63 rows.
TEST(StripeRows, OnlyLargeBandsAreWorkedInBalancedStripes) {
    const uint64_t MiB = 1 << 20;
    const struct {
        uint64_t bytesPerRow;
        int bandRows, expected;
    } cases[] = {
        {MiB, 64, 64},            // 64 MiB: worked whole
        {MiB, 65, 13},            // 5 stripes of at most 16 MiB, balanced
        {MiB / 4, 1000, 63},      // 250 MiB: 16 stripes
        {100 * MiB, 1, 1},        // a row is never split
        {50 * MiB, 3, 1},         // never more stripes than rows
    };
    for (const auto& c : cases)
        EXPECT_EQ(StripeRows(c.bytesPerRow, c.bandRows), c.expected) << c.bytesPerRow << " x " << c.bandRows;
}

// Channels are scaled by 255 and truncated, so 0.5 gives 127. Mode 3 keeps ten bits: the low eight
// go in bytes 1 to 3 and the top two share byte 0, at shifts 4, 2 and 0. So 2.0 gives 510, stored
// as 1 << 4 and 254.
TEST(WritePixel, ChannelsSaturateInsteadOfWrapping) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double colour[3];
        int mode;
        uint8_t bytes[4];
    } cases[] = {
        {"in range", {1.0, 0.5, 0.0}, 0, {0, 255, 127, 0}},
        {"above 1.0", {2.0, 1.01, 7.5}, 0, {0, 255, 255, 255}},
        {"below 0 and NaN", {-0.5, nan, -1e9}, 2, {0, 0, 0, 0}},
        {"mode 3 ten bits", {2.0, 1.0, 3.0}, 3, {0x10 | 0x00 | 0x02, 510 & 255, 255, 765 & 255}},
        {"mode 3 above 1023", {5.0, 4.02, 0.5}, 3, {0x30 | 0x0C | 0x00, 255, 255, 127}},
    };
    for (const Case& c : cases) {
        // The filler shows that byte 0 is written too, even where its value is 0.
        uint8_t pixel[4] = {0xAA, 0xAA, 0xAA, 0xAA};
        WritePixel(pixel, c.colour, c.mode);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(pixel[i], c.bytes[i]) << c.name << " byte " << i;
    }
}

TEST(RescalePixel, TenBitValueOverTheLargestChannel) {
    // Byte 0 holds top bits 1, 2 and 3, so the first channel is 1 * 256 + 126. Dividing by 4.0
    // brings 1023 down to 255.75, which truncates to 255 and fits one byte again; byte 0 is then
    // cleared.
    uint8_t pixel[4] = {0x10 | 0x08 | 0x03, 126, 10, 255};  // 382, 522, 1023
    RescalePixel(pixel, 4.0);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], static_cast<int>(382 / 255.0 / 4.0 * 255));
    EXPECT_EQ(pixel[2], static_cast<int>(522 / 255.0 / 4.0 * 255));
    EXPECT_EQ(pixel[3], static_cast<int>(1023 / 255.0 / 4.0 * 255));
}

}  // namespace
