// The fragment store on its own: list order, dropping, recycling, a full store, a page that
// fails half-way, and the arrays a store without shadows lacks.
#include <gtest/gtest.h>
#include <vector>
#include "FragmentStore.h"
#include "bmManager.h"

namespace {

// Each test gets an empty store and is also a leak check: the live block count taken before it
// must be reached again once the store is freed.
class FragmentStoreTest : public ::testing::Test {
protected:
    void SetUp() override { blocks = bmManager::LiveBlockCount(); }
    void TearDown() override {
        // Freeing comes before the count is compared, and the simulated failures are cleared so
        // that they can't reach the next test.
        store.FreeAll();
        bmManager::ClearFailures();
        EXPECT_EQ(blocks, bmManager::LiveBlockCount());
    }
    // Follows the links from the head until a negative index, so a head of -1 gives an empty
    // vector.
    std::vector<double> Depths(int32_t head) {
        std::vector<double> out;
        for (int32_t f = head; f >= 0; f = store.Next(f)) out.push_back(store.Depth(f));
        return out;
    }
    std::vector<int> Polygons(int32_t head) {
        std::vector<int> out;
        for (int32_t f = head; f >= 0; f = store.Next(f)) out.push_back(store.PolygonId(f));
        return out;
    }
    FragmentStore store;
    int blocks = 0;
};

// A new fragment goes behind those of equal depth already in the list: the second 9 (polygon 6)
// follows polygon 2, and the second 5 (polygon 4) follows polygon 1.
TEST_F(FragmentStoreTest, ListsRunFromTheFarthestAndEqualDepthsKeepTheirOrder) {
    ASSERT_TRUE(store.AllocateDirectories(true, true, 2));
    int32_t head = -1;
    const double depths[] = {5, 9, 1, 5, 7, 9};
    for (int i = 0; i < 6; ++i) ASSERT_GE(store.InsertFragment(&head, depths[i], i + 1), 0);
    EXPECT_EQ((std::vector<double>{9, 9, 7, 5, 5, 1}), Depths(head));
    EXPECT_EQ((std::vector<int>{2, 6, 5, 1, 4, 3}), Polygons(head));
    EXPECT_EQ(4, store.PolygonId(store.FindFragment(head, 4)));
    EXPECT_EQ(-1, store.FindFragment(head, 99));
}

TEST_F(FragmentStoreTest, DroppedFragmentsAreHandedOutAgainFirst) {
    ASSERT_TRUE(store.AllocateDirectories(false, false, 0));
    int32_t head = -1;
    for (double z : {9.0, 7.0, 5.0, 1.0}) store.InsertFragment(&head, z, 0);
    store.DropFragmentsBehind(&head, 5);  // 9 and 7 lie behind; 5 itself stays
    EXPECT_EQ((std::vector<double>{5, 1}), Depths(head));
    // nextFresh is the first index never handed out, so recycled fragments lie below it and leave
    // it unchanged.
    int32_t fresh = store.nextFresh;
    int32_t other = -1;
    int32_t a = store.InsertFragment(&other, 3, 0), b = store.InsertFragment(&other, 2, 0);
    EXPECT_LT(a, fresh);
    EXPECT_LT(b, fresh);
    EXPECT_EQ(fresh, store.nextFresh);
    // Both 5 and 1 lie behind 0.5, so the list empties and its head must return to -1.
    store.DropFragmentsBehind(&head, 0.5);
    EXPECT_EQ(-1, head);
}

TEST_F(FragmentStoreTest, NewFragmentsStartClearedInThePresentArraysOnly) {
    ASSERT_TRUE(store.AllocateDirectories(true, true, 3));
    int32_t head = -1;
    int32_t f = store.InsertFragment(&head, 4, 7);
    // Dirties each optional array, so that the values read after recycling can only come from
    // clearing. Transmittance restarts at 1, which lets everything through, and the others at 0.
    store.Colour(f)[1] = 0.5f, store.Transmittance(f) = 0.25f, store.Counter(f) = 3, store.Mask(f)[2] = 0x80;
    store.DropFragmentsBehind(&head, 0);
    int32_t g = store.InsertFragment(&head, 4, 8);
    ASSERT_EQ(f, g);  // recycled
    EXPECT_EQ(0.0f, store.Colour(g)[1]);
    EXPECT_EQ(1.0f, store.Transmittance(g));
    EXPECT_EQ(0, store.Counter(g));
    EXPECT_EQ(0, store.Mask(g)[2]);
    store.FreeAll();
    // Inserting must now skip the clearing of counter and mask, since those arrays don't exist.
    ASSERT_TRUE(store.AllocateDirectories(false, false, 0));  // no counter, no mask
    head = -1;
    EXPECT_GE(store.InsertFragment(&head, 1, 1), 0);
    EXPECT_EQ(nullptr, store.counter);
}

TEST_F(FragmentStoreTest, AFullStoreRefusesFurtherFragments) {
    ASSERT_TRUE(store.AllocateDirectories(false, false, 0));
    store.pageLimit = 1;
    int32_t head = -1;
    // Uses up the single allowed page without linking the fragments into a list, so the refused
    // insert below starts from an empty head and must leave it at -1.
    for (int i = 0; i < kFragmentsPerPage; ++i) ASSERT_GE(store.AllocateFragment(), 0);
    EXPECT_EQ(-1, store.InsertFragment(&head, 1, 1));
    EXPECT_EQ(-1, head);
    EXPECT_EQ(1, store.pages);
}

// The second array's page can't be had: the first array's page goes back too, and the store
// stops asking.
TEST_F(FragmentStoreTest, APageThatFailsHalfWayGivesBackWhatItGot) {
    ASSERT_TRUE(store.AllocateDirectories(true, false, 0));
    // Counted after the directories are allocated, so that only the pages of the failed attempt
    // matter.
    int before = bmManager::LiveBlockCount();
    bmManager::FailAllocationsAbove(kFragmentsPerPage * 4);  // next's page fits, depth's doesn't
    EXPECT_EQ(-1, store.AllocateFragment());
    EXPECT_EQ(before, bmManager::LiveBlockCount());
    EXPECT_EQ(0, store.pageLimit);
    bmManager::ClearFailures();
    // Memory is available again, so this refusal comes from the page limit of 0 that the first
    // failure left behind.
    EXPECT_EQ(-1, store.AllocateFragment());
}

}  // namespace
