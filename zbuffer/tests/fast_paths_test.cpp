// The engine's fast loops against their plain paths: the same bits for spans, box sums and
// resolved rows (under every pixel rule) of every length and alignment, with depths, slopes
// and colours from a fixed seed; the depth tiles against every depth they stand for.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>
#include "BoxSum.h"
#include "DepthTiles.h"
#include "PixelRules.h"
#include "SpanFill.h"

namespace {

std::vector<double> RandomDepths(std::mt19937& random, int n) {
    std::uniform_real_distribution<double> depth(0.2, 0.8);
    std::vector<double> out(n);
    for (double& d : out) d = random() % 5 == 0 ? 10000000.0 : depth(random);
    return out;
}

TEST(FastPaths, SpansEqualTheirPlainPaths) {
    std::mt19937 random(20261218);
    std::uniform_real_distribution<double> unit(0, 1), slope(-0.01, 0.01);
    for (int trial = 0; trial < 2000; ++trial) {
        const int n = 64;
        const int j0 = random() % n, j1 = j0 + static_cast<int>(random() % (n - j0)) - (trial % 7 == 0 ? 1 : 0);
        const double xLeft = j0 - unit(random), zLeft = 0.3 + 0.4 * unit(random), dzdx = slope(random);
        std::vector<double> depth = RandomDepths(random, n), plainDepth = depth;
        // An exact tie: the stored depth equals the span's at j0 (equal depth passes).
        if (trial % 3 == 0) depth[j0] = plainDepth[j0] = zLeft + (j0 - xLeft) * dzdx;
        DepthSpan(depth.data(), j0, j1, zLeft, xLeft, dzdx);
        DepthSpanPlain(plainDepth.data(), j0, j1, zLeft, xLeft, dzdx);
        ASSERT_EQ(std::memcmp(depth.data(), plainDepth.data(), n * sizeof(double)), 0) << "depth, trial " << trial;

        std::vector<int32_t> counter(n), plainCounter(n);
        for (int j = 0; j < n; ++j) counter[j] = plainCounter[j] = static_cast<int32_t>(random() % 5) - 2;
        const int w = static_cast<int>(random() % 5) - 2;
        ShadowSpan(depth.data(), counter.data(), j0, j1, zLeft, xLeft, dzdx, w);
        ShadowSpanPlain(depth.data(), plainCounter.data(), j0, j1, zLeft, xLeft, dzdx, w);
        ASSERT_EQ(counter, plainCounter) << "shadow counters, trial " << trial;
    }
}

TEST(FastPaths, BoxSumEqualsItsPlainPath) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> channel(0, 1.5f);
    for (int l = 1; l <= 5; ++l) {
        SCOPED_TRACE(l);
        const int subWidth = 7 * l;
        std::vector<float> colours(3 * subWidth * l);
        for (float& c : colours) c = channel(random);
        double row[3 * 7];
        BoxSumRow(colours.data(), l, subWidth, 1.0 / (l * l), 7, row);
        for (int x = 0; x < 7; ++x) {
            double plain[3];
            BoxSumPlain(colours.data() + 3 * x * l, l, subWidth, 1.0 / (l * l), plain);
            ASSERT_EQ(std::memcmp(row + 3 * x, plain, sizeof plain), 0) << "pixel " << x;
        }
    }
}

// The resolve of a row against the box sum, ApplyOverflowRule and WritePixel one pixel at a
// time, over every rule: channels below, at and above 1.0, negative, infinite and NaN.
TEST(FastPaths, ResolveRowEqualsThePixelByPixelRule) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> channel(-0.2f, 1.3f);
    const float odd[] = {1.0f, 0.0f, -0.0f, HUGE_VALF, -HUGE_VALF, NAN};
    const PixelRules rules[] = {{0, 1.0, {}}, {1, 1.0, {0.2, 0.4, 0.6}}, {2, 1.0, {}}, {3, 1.0, {}}, {0, 0.8, {}},
                                {2, 255.0 / 300, {}}};
    for (int l = 1; l <= 5; ++l)
        for (const PixelRules& rule : rules) {
            SCOPED_TRACE(testing::Message() << "l " << l << ", mode " << rule.overflowMode << ", brightness "
                                            << rule.brightness);
            const int width = 9, subWidth = width * l;
            std::vector<float> colours(3 * subWidth * l);
            for (float& c : colours) c = random() % 8 == 0 ? odd[random() % 6] : channel(random);
            for (int k = 0; k < 3 * l * l; ++k) colours[3 * (k / (3 * l) * subWidth) + k % (3 * l)] = 1.0f;  // pixel 0 white
            std::vector<uint8_t> pixels(4 * width, 0xAB), plainPixels(4 * width, 0xAB);
            double most = 0.5, plainMost = 0.5;
            ResolveRow(colours.data(), l, subWidth, width, rule, pixels.data(), &most);
            for (int x = 0; x < width; ++x) {
                double sum[3];
                BoxSumPlain(colours.data() + 3 * x * l, l, subWidth, 1.0 / (l * l), sum);
                ApplyOverflowRule(rule, sum, &plainMost);
                WritePixel(plainPixels.data() + 4 * x, sum, rule.overflowMode);
            }
            ASSERT_EQ(pixels, plainPixels);
            ASSERT_EQ(most, plainMost);
        }
}

// Buffers whose last tiles are partial both ways, boxes reaching past the buffer, and depths
// just above, at and below the farthest one of the box.
TEST(FastPaths, DepthTilesAnswerAsEveryDepthUnderTheBox) {
    std::mt19937 random(20261219);
    for (const auto& [width, rows] : {std::pair{21, 13}, std::pair{8, 8}, std::pair{3, 17}}) {
        SCOPED_TRACE(width * 100 + rows);
        std::vector<double> depth = RandomDepths(random, width * rows);
        DepthTiles tiles;
        tiles.Begin(width, rows, 10000000.0);
        tiles.TouchAll();
        tiles.Take(depth.data(), width, rows);
        for (int trial = 0; trial < 300; ++trial) {
            const int j0 = static_cast<int>(random() % (width + 4)) - 2;
            const int y0 = static_cast<int>(random() % (rows + 4)) - 2;
            const int j1 = j0 + static_cast<int>(random() % 9), y1 = y0 + static_cast<int>(random() % 9);
            double farthest = -1;
            for (int y = std::max(y0, 0); y <= std::min(y1, rows - 1); ++y)
                for (int j = std::max(j0, 0); j <= std::min(j1, width - 1); ++j)
                    farthest = std::max(farthest, depth[y * width + j]);
            if (farthest < 0) continue;  // the box misses the buffer
            // The tiles may stand for more depths than the box holds, never for fewer.
            EXPECT_FALSE(tiles.AllNearerThan(farthest, j0, j1, y0, y1)) << "trial " << trial;
            if (tiles.AllNearerThan(std::nextafter(farthest, 1e300), j0, j1, y0, y1)) continue;
            const bool wholeTiles = j0 % 8 == 0 && y0 % 8 == 0 && (j1 + 1) % 8 == 0 && (y1 + 1) % 8 == 0 &&
                                    j0 >= 0 && y0 >= 0 && j1 < width && y1 < rows;
            EXPECT_FALSE(wholeTiles) << "a box of whole tiles answers as its depths, trial " << trial;
        }
        EXPECT_TRUE(tiles.AllNearerThan(1e300, 0, width - 1, 0, rows - 1));
        tiles.Free();
    }
}

// A cleared buffer of 3 x 2 tiles, written in two steps: each Take reads again the tiles touched
// since the last one, and the others keep what they stood for.
TEST(FastPaths, DepthTilesTakeWhatWasTouchedAndKeepTheRest) {
    constexpr double kCleared = 10000000.0;
    const int width = 20, rows = 16;  // the last column of tiles is partial
    std::vector<double> depth(width * rows, kCleared);
    auto write = [&](int j0, int j1, int y0, int y1, double z) {
        for (int y = y0; y <= y1; ++y)
            for (int j = j0; j <= j1; ++j) depth[y * width + j] = z;
    };
    auto farthestIs = [&](const DepthTiles& t, int tx, int ty, double z) {
        const int j0 = 8 * tx, y0 = 8 * ty;
        return !t.AllNearerThan(z, j0, j0 + 7, y0, y0 + 7) && t.AllNearerThan(std::nextafter(z, 1e300), j0, j0 + 7, y0, y0 + 7);
    };
    DepthTiles tiles;
    tiles.Begin(width, rows, kCleared);
    write(0, 7, 0, 7, 0.5);     // all of tile (0, 0)
    write(9, 18, 10, 12, 0.4);  // part of tiles (1, 1) and (2, 1)
    tiles.Touch(0, 7, 0, 7);
    tiles.Touch(9, 18, 10, 12);
    tiles.Take(depth.data(), width, rows);
    EXPECT_TRUE(farthestIs(tiles, 0, 0, 0.5));
    EXPECT_TRUE(farthestIs(tiles, 1, 1, kCleared));
    EXPECT_TRUE(farthestIs(tiles, 1, 0, kCleared));
    write(16, 19, 8, 15, 0.3);  // all of tile (2, 1)
    write(8, 15, 0, 7, 0.2);    // tile (1, 0), written but not touched: still as taken
    tiles.Touch(16, 19, 8, 15);
    tiles.Take(depth.data(), width, rows);
    EXPECT_TRUE(farthestIs(tiles, 2, 1, 0.3));
    EXPECT_TRUE(farthestIs(tiles, 1, 1, kCleared));
    EXPECT_TRUE(farthestIs(tiles, 1, 0, kCleared));
    EXPECT_TRUE(farthestIs(tiles, 0, 0, 0.5));
    tiles.Free();
}

// A clear puts the cleared depth back everywhere the first time, then where tiles were touched
// since: also on rows that a clear of fewer rows in between left as they were.
TEST(FastPaths, DepthTilesClearWhatWasWritten) {
    constexpr double kCleared = 10000000.0;
    const int width = 20, rows = 16;
    std::vector<double> depth(width * rows, 0.5);  // whatever the buffer held before
    auto clearedRows = [&](int y0, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int j = 0; j < width; ++j)
                if (depth[y * width + j] != kCleared) return false;
        return true;
    };
    DepthTiles tiles;
    tiles.ClearWritten(depth.data(), width, rows, kCleared);
    EXPECT_TRUE(clearedRows(0, rows - 1));
    tiles.Begin(width, rows, kCleared);
    for (int y = 2; y <= 12; ++y)
        for (int j = 3; j <= 10; ++j) depth[y * width + j] = 0.3;
    tiles.Touch(3, 10, 2, 12);
    tiles.ClearWritten(depth.data(), width, 12, kCleared);  // a shorter stripe
    EXPECT_TRUE(clearedRows(0, 11));
    EXPECT_EQ(depth[12 * width + 3], 0.3);
    tiles.ClearWritten(depth.data(), width, rows, kCleared);
    EXPECT_TRUE(clearedRows(0, rows - 1));
    tiles.Free();
}

}  // namespace
