/*
 * Checks the root library's text helpers by value: comparing and copying through ch03Manager, the
 * two string classes, and the debug channel. The tests share no fixture and can run in any order.
 * The channel's line count is read before printing and checked as a difference, so earlier output
 * does not matter.
 */
#include <gtest/gtest.h>
#include <string>
#include "NyRoot.h"

namespace {

TEST(CompareStrings, ExactAndCaseInsensitive) {
    struct Row {
        const char* a;
        const char* b;
        // Option 0 compares exactly and 1 ignores case; with 0, 'r' (0x72) sorts after 'R' (0x52),
        // so the fourth row expects 1.
        Ny::Int32 option, expected;
    } rows[] = {
        {"RAL 1000", "RAL 1000", 0, 0},
        {"RAL 1000", "RAL 1001", 0, -1},
        {"RAL 2000", "RAL 1001", 0, 1},
        {"ral 1000", "RAL 1000", 0, 1},
        {"ral 1000", "RAL 1000", 1, 0},
        {"\xC0\xE1", "\xE0\xC1", 1, 0},    // Аб / аБ
        {"\xA8", "\xB8", 1, 0},            // Ё / ё
        {"\xA8", "\xC5", 1, -1},           // Ё is not Е
        {"RAL", "RAL 1000", 1, -1},
        {nullptr, "", 1, 0},
        {"\xFF", "a", 0, 1},               // bytes compare unsigned
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << (r.a ? r.a : "null") << " vs " << r.b << " option " << r.option);
        EXPECT_EQ(ch03Manager::CompareStrings(r.a, r.b, r.option), r.expected);
    }
}

TEST(CopyText, IsBounded) {
    char small[4] = {'x', 'x', 'x', 'x'};
    // The count leaves out the terminator: 4 bytes of room hold "abc" and its NUL, giving 3.
    EXPECT_EQ(ch03Manager::CopyText(small, "abcdef", sizeof small), 3u);
    EXPECT_STREQ(small, "abc");
    EXPECT_EQ(ch03Manager::CopyText(small, nullptr, sizeof small), 0u);
    EXPECT_STREQ(small, "");
}

TEST(NyString, StringFBGrowsPastItsRoomAndKeepsTheWholeText) {
    std::string longText(700, 'q');
    Ny::StringFB<8> s("short");
    EXPECT_STREQ(s.GetText(), "short");
    s.Append(longText.c_str());
    EXPECT_EQ(s.GetLength(), 705u);
    EXPECT_EQ(std::string(s.GetText()), "short" + longText);
    Ny::StringFB<8> copy(s);
    EXPECT_TRUE(copy == s.GetText());
    copy = "ab";
    EXPECT_STREQ(copy.GetText(), "ab");
    Ny::String plain;
    EXPECT_TRUE(plain.IsEmpty());
    plain = copy;
    // The second argument limits the append to one character, so "ab" becomes "abc".
    plain.Append("cd", 1);
    EXPECT_STREQ(plain, "abc");
}

TEST(DebugChannel, FormatsTheMicrosoftWay) {
    Ny::Int32 before = dbChannel::LineCount();
    dbChannel::Printf("%g|%s", 1e-5, "x");
    // The Microsoft style pads the exponent to three digits, where standard C gives 1e-05.
    EXPECT_STREQ(dbChannel::LastLine(), "1e-005|x");
    EXPECT_EQ(dbChannel::LineCount(), before + 1);
}

}  // namespace
