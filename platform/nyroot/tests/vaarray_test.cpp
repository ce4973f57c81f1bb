/*
 * Exercises the one-based, growable Ny::VAArray: editing, sorting, locking, storage and element
 * size. Keys flattens an array into a vector so that a whole order can be compared at once. The
 * storage test also uses the block manager's live count and its injected failures, which belong to
 * the whole process and so must be cleared before the test ends.
 */
#include <gtest/gtest.h>
#include <vector>
#include "NyRoot.h"

namespace {

struct Pair {
    int key;
    int tag;
};

std::vector<int> Keys(Ny::VAArray<Pair>& array) {
    std::vector<int> keys;
    for (Ny::Int32 i = 1; i <= array.GetCount(); ++i) keys.push_back(array[i].key);
    return keys;
}

TEST(VAArray, AppendInsertDeleteAreOneBased) {
    Ny::VAArray<Pair> array(2);
    for (int k : {10, 20, 30}) array.Append({k, 0});
    array.Insert(1, {5, 0});
    // After the insert the keys are 5, 10, 20, 30, so position 3 is the 20.
    array.Delete(3);
    EXPECT_EQ(Keys(array), (std::vector<int>{5, 10, 30}));
    array.DeleteAll();
    EXPECT_EQ(array.GetCount(), 0);
}

TEST(VAArray, SortIsStableAndFollowsTheComparator) {
    Ny::VAArray<Pair> array(3);
    // Tags number the equal keys in order of arrival; a sort that swapped equals would keep the
    // keys right but turn 1, 2 into 2, 1.
    for (Pair p : {Pair{3, 1}, Pair{1, 1}, Pair{3, 2}, Pair{2, 1}, Pair{1, 2}}) array.Append(p);
    array.Sort([](const Pair& a, const Pair& b) { return a.key < b.key ? -1 : a.key > b.key ? 1 : 0; });
    EXPECT_EQ(Keys(array), (std::vector<int>{1, 1, 2, 3, 3}));
    EXPECT_EQ(array[1].tag, 1);
    EXPECT_EQ(array[2].tag, 2);
    EXPECT_EQ(array[4].tag, 1);
    EXPECT_EQ(array[5].tag, 2);
}

TEST(VAArray, LockedArrayRefusesEveryChangeOfSize) {
    Ny::VAArray<Pair> array(2);
    array.Append({1, 0});
    array.Lock();
    array.Lock();
    EXPECT_EQ(array.GetLockCount(), 2);
    // Answers true only for the lock error; a change that succeeds, or fails with another
    // VAException id, answers false.
    auto refused = [&](auto change) {
        try {
            change();
        } catch (const Ny::VAException& e) {
            return e.GetID() == Ny::kErrArrayLocked;
        }
        return false;
    };
    EXPECT_TRUE(refused([&] { array.Append({2, 0}); }));
    EXPECT_TRUE(refused([&] { array.Insert(1, {2, 0}); }));
    EXPECT_TRUE(refused([&] { array.Delete(1); }));
    EXPECT_TRUE(refused([&] { array.DeleteAll(); }));
    array[1].tag = 9;  // elements stay writable
    EXPECT_EQ(array.GetCount(), 1);
    array.Unlock();
    // Locks are counted, so two calls of Lock need two of Unlock before the array can grow again.
    array.Unlock();
    array.Append({2, 0});
    EXPECT_EQ(array.GetCount(), 2);
}

TEST(VAArray, StorageComesFromTheBlockManagerAndRefusalKeepsTheArray) {
    Ny::Int32 before = bmManager::LiveBlockCount();
    {
        // With a step of 2 the first two elements fill the single block, so the third append has
        // to allocate and meets the injected failure.
        Ny::VAArray<Pair> array(2);
        array.Append({1, 0});
        array.Append({2, 0});
        EXPECT_EQ(bmManager::LiveBlockCount(), before + 1);
        bmManager::FailNthAllocation(1);
        EXPECT_THROW(array.Append({3, 0}), Ny::VAException);
        bmManager::ClearFailures();
        EXPECT_EQ(Keys(array), (std::vector<int>{1, 2}));
    }
    EXPECT_EQ(bmManager::LiveBlockCount(), before);
}

TEST(VAArray, ElementSizeMayExceedTheType) {
    Ny::VAArray<short> rows(4, 50);
    rows.Append(3);
    rows.Append(4);
    EXPECT_EQ(rows.GetElementSize(), 4u);
    EXPECT_EQ(rows[2], 4);
    // An element size below the type's own is refused: an int needs 4 bytes and only 2 are
    // offered.
    EXPECT_THROW((Ny::VAArray<int>(2, 50)), Ny::IllegalArgumentException);
}

}  // namespace
