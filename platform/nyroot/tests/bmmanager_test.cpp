/*
 * Checks bmManager's block accounting, its forced failures and its resizing. The live count is
 * process-wide, so the tests that use it compare with a value taken at their start instead of
 * expecting zero.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "NyRoot.h"

namespace {

class BlockManager : public ::testing::Test {
protected:
    // The failure settings are global and would otherwise refuse allocations in whatever test runs
    // next.
    void TearDown() override { bmManager::ClearFailures(); }
};

TEST_F(BlockManager, AllocAndFreeBalanceTheLiveCount) {
    Ny::Int32 before = bmManager::LiveBlockCount();
    void* a = bmManager::AllocBlock(100, 0, 0);
    // A block of 0 bytes still has an address and counts as live.
    char* b = static_cast<char*>(bmManager::AllocBlock(0, 0, 0));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(bmManager::LiveBlockCount(), before + 2);
    EXPECT_EQ(bmManager::BlockSize(a), 100u);
    bmManager::FreeBlock(&a);
    bmManager::Free(&b);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
    bmManager::FreeBlock(&a);  // a null block is allowed
    EXPECT_EQ(bmManager::LiveBlockCount(), before);
}

TEST_F(BlockManager, RefusedRequestsReturnNullAndChangeNothing) {
    Ny::Int32 before = bmManager::LiveBlockCount();
    // Only the second of the three requests fails, after which the countdown is off, so two blocks
    // are added to the count.
    bmManager::FailNthAllocation(2);
    void* first = bmManager::AllocBlock(8, 0, 0);
    void* second = bmManager::AllocBlock(8, 0, 0);
    void* third = bmManager::AllocBlock(8, 0, 0);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(third, nullptr);
    EXPECT_EQ(bmManager::LiveBlockCount(), before + 2);

    // The limit itself is still allowed; 65 is the smallest size refused.
    bmManager::FailAllocationsAbove(64);
    EXPECT_EQ(bmManager::AllocBlock(65, 0, 0), nullptr);
    // Remembers the address, to show that a refused resize neither moves the block nor changes its
    // recorded size.
    void* kept = first;
    EXPECT_FALSE(bmManager::ResizeBlock(&first, 1000));
    EXPECT_EQ(first, kept);
    EXPECT_EQ(bmManager::BlockSize(first), 8u);
    EXPECT_EQ(bmManager::AllocBlock(0x7FFFFFFFu, 0, 0), nullptr);

    bmManager::FreeBlock(&first);
    bmManager::FreeBlock(&third);
    EXPECT_EQ(bmManager::LiveBlockCount(), before);
}

TEST_F(BlockManager, ResizeKeepsTheContents) {
    char* block = static_cast<char*>(bmManager::AllocBlock(6, 0, 0));
    // Six bytes take in the NUL, so the string comparison after the resize is valid.
    std::memcpy(block, "hello", 6);
    void* raw = block;
    // Grows far beyond the first size, so the contents must survive even if the block has to move.
    ASSERT_TRUE(bmManager::ResizeBlock(&raw, 100000));
    EXPECT_STREQ(static_cast<char*>(raw), "hello");
    EXPECT_EQ(bmManager::BlockSize(raw), 100000u);
    bmManager::FreeBlock(&raw);
}

}  // namespace
