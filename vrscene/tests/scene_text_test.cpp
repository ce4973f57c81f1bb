// Formatting, cutting and escaping of the scene's texts.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "../src/SceneText.h"

namespace {

using vrscene::CutAtCharBoundary;
using vrscene::EscapeVrmlString;
using vrscene::FormatBounded;

std::string Format(size_t capacity, const char* format, double v) {
    std::string buffer(capacity, '#');
    size_t n = FormatBounded(&buffer[0], capacity, format, v);
    EXPECT_EQ(buffer[n], '\0');
    return buffer.substr(0, n);
}

TEST(SceneText, FormatsNumbersTheMicrosoftWay) {
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {0.00001, "1e-005"},       {1234567.0, "1.23457e+006"}, {-0.0, "-0"},
        {0.785398163, "0.785398"}, {3.141592653589793, "3.14159"}, {1.5, "1.5"},
        {100000.0, "100000"},      {0.0001, "0.0001"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format(64, "%g", c.value), c.expected) << c.value;
}

TEST(SceneText, CutsFormattedTextAtCharacterBoundary) {
    // "x" then three 2-byte UTF-8 letters: 7 bytes; room for 4 keeps "x" and one letter.
    std::string buffer(5, '#');
    EXPECT_EQ(FormatBounded(&buffer[0], 5, "%s", "x\xD0\x96\xD0\x96\xD0\x96"), 3u);
    EXPECT_STREQ(buffer.c_str(), "x\xD0\x96");
    // Windows-1251 bytes are whole characters each.
    EXPECT_EQ(FormatBounded(&buffer[0], 5, "%s", "\xC3\xEE\xF1\xF2\xE8"), 4u);
    EXPECT_STREQ(buffer.c_str(), "\xC3\xEE\xF1\xF2");
    // Exactly full is not cut.
    EXPECT_EQ(FormatBounded(&buffer[0], 5, "%s", "abcd"), 4u);
}

TEST(SceneText, CutAtCharBoundary) {
    const struct {
        const char* text;
        size_t limit, expected;
    } cases[] = {
        {"abcdef", 4, 4},
        {"ab", 4, 2},
        {"a\xD0\x96\xD0\x96", 2, 1},           // would split the first letter
        {"a\xD0\x96\xD0\x96", 3, 3},
        {"\xE2\x82\xAC\xE2\x82\xAC", 4, 3},    // 3-byte sequences
        {"\xC0\xC1\xC2\xC3", 3, 3},            // not UTF-8: single bytes
    };
    for (const auto& c : cases)
        EXPECT_EQ(CutAtCharBoundary(c.text, strlen(c.text), c.limit), c.expected) << c.text << " " << c.limit;
}

TEST(SceneText, EscapesQuotesAndBackslashesWithinBudget) {
    const struct {
        const char* text;
        size_t budget;
        const char* expected;
    } cases[] = {
        {"plain", 100, "plain"},
        {"say \"hi\"", 100, "say \\\"hi\\\""},
        {"C:\\tour", 100, "C:\\\\tour"},
        {"ab\"c", 3, "ab"},                 // an escape pair is never split
        {"a\xD0\x96\xD0\x96", 4, "a\xD0\x96"},  // nor a character
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        char out[128];
        std::memset(out, '#', sizeof out);
        size_t n = EscapeVrmlString(c.text, strlen(c.text), out, c.budget);
        EXPECT_EQ(std::string(out, n), c.expected) << c.text;
        EXPECT_EQ(out[n], '\0') << c.text;
    }
}

}  // namespace
