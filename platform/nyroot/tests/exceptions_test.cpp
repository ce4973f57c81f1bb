/*
 * Checks that an exception thrown in the library can be caught here by its own type and by its
 * bases, with id and description intact. A bad array index serves as the trigger, because
 * VAIllegalIndexException joins both branches of the family. The helpers turn the outcome into a
 * number, where 0 means that nothing was thrown.
 */
#include <gtest/gtest.h>
#include "NyRoot.h"

namespace {

// Every throw below happens inside NyRoot.dll and is caught here, in another module.
Ny::Int32 CaughtId(Ny::VAArray<int>& array, Ny::Int32 index, int asWhat) {
    try {
        (void)array[index];
    } catch (const Ny::VAIllegalIndexException& e) {
        if (asWhat == 0) return e.GetID();
        throw;
    } catch (...) {
        // Reached when the exact type was not recognised; 1 cannot be mistaken for the expected
        // -50.
        return 1;
    }
    return 0;
}

// Catches by one chosen base. An exception that does not match Base leaves the function and fails
// the test.
template <class Base>
Ny::Int32 CaughtAs(Ny::VAArray<int>& array, Ny::Int32 index) {
    try {
        (void)array[index];
    } catch (const Base& e) {
        // Goes up to the single shared NyException, which holds the id whichever branch caught it.
        return dynamic_cast<const Ny::NyException&>(e).GetID();
    }
    return 0;
}

TEST(Exceptions, IllegalIndexIsCaughtByEachBaseInAnotherModule) {
    Ny::VAArray<int> array(4);
    array.Append(7);
    array.Append(8);
    // With two elements the valid indexes are 1 and 2, so these try just below, just above and a
    // negative one.
    for (Ny::Int32 index : {0, 3, -1}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(CaughtId(array, index, 0), Ny::kErrInvalidArgument);
        EXPECT_EQ(CaughtAs<Ny::IllegalArgumentException>(array, index), -50);
        EXPECT_EQ(CaughtAs<Ny::LogicErrorException>(array, index), -50);
        EXPECT_EQ(CaughtAs<Ny::GeneralException>(array, index), -50);
        EXPECT_EQ(CaughtAs<Ny::VAException>(array, index), -50);
        EXPECT_EQ(CaughtAs<Ny::ContainerException>(array, index), -50);
        EXPECT_EQ(CaughtAs<Ny::RootException>(array, index), -50);
        // This catch works only because NyException is a virtual base: two separate copies would
        // make the conversion ambiguous and the handler would not match.
        EXPECT_EQ(CaughtAs<Ny::NyException>(array, index), -50);
    }
    EXPECT_EQ(array[1], 7);
    EXPECT_EQ(array[2], 8);
}

TEST(Exceptions, CarryIdAndDescription) {
    try {
        throw Ny::NullPointerException();
    } catch (const Ny::IllegalArgumentException& e) {
        EXPECT_EQ(e.GetID(), -50);
        EXPECT_STREQ(e.GetDescription(), "Unexpected NULL pointer.");
    }
    Ny::IllegalArgumentException plain;
    EXPECT_STREQ(plain.GetDescription(), "Invalid argument.");
    // An id and text given by the thrower must reach the virtual base unchanged, past the classes
    // in between.
    Ny::VAException custom(-7003, "custom");
    Ny::NyException& base = custom;
    EXPECT_EQ(base.GetID(), -7003);
    EXPECT_STREQ(base.GetDescription(), "custom");
}

}  // namespace
