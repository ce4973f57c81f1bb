// A store of records kept across a job's stripes, bands and passes: each element finds its own
// records again, an element not kept finds none, and a store at its limit keeps what it holds
// and takes nothing more.
#include <gtest/gtest.h>
#include "KeptBlocks.h"
#include "EngineJobRecords.h"

namespace {

TEST(KeptBlocks, EachElementFindsItsOwnAndAFullStoreTakesNoMore) {
    KeptBlocks<Point3D> kept;
    Point3D* three = kept.Make(3, 2);
    ASSERT_NE(three, nullptr);
    three[0] = {1, 0, 0}, three[1] = {0, 1, 0};
    Point3D* one = kept.Make(1, 5000);
    ASSERT_NE(one, nullptr);
    one[4999] = {0, 0, 1};
    EXPECT_EQ(kept.Find(2, 1), nullptr) << "never kept";
    EXPECT_EQ(kept.Find(7000, 1), nullptr) << "beyond every element kept";
    EXPECT_EQ(kept.Find(3, 4), nullptr) << "kept with another count";
    ASSERT_NE(kept.Find(3, 2), nullptr);
    EXPECT_EQ(kept.Find(3, 2)[1].y, 1);
    EXPECT_EQ(kept.Find(1, 5000)[4999].z, 1);

    const int64_t room = (kKeptBlockBytes - kept.bytes) / static_cast<int64_t>(sizeof(Point3D));
    EXPECT_EQ(kept.Make(9, room + 1), nullptr) << "past the limit";
    EXPECT_EQ(kept.Find(9, 1), nullptr);
    EXPECT_EQ(kept.Find(3, 2)[0].x, 1) << "what it held stays";
    EXPECT_EQ(kept.Make(-1, 1), nullptr);
    EXPECT_EQ(kept.Make(4, 0), nullptr);
    kept.Free();
    EXPECT_EQ(kept.Find(3, 2), nullptr);
}

}  // namespace
