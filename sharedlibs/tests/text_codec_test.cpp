/*
 * Checks the codec in both directions against a table of byte strings, then checks the exact
 * wording of its two refusals. Each accepted row goes through both Utf8ToCp1251 forms and back
 * again; each refused row must fail in both forms.
 */
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include "TextCodec.h"

namespace {

struct Case {
    const char* what;
    std::string utf8;
    std::string cp1251;  // empty with ok false: refused
    bool ok;
};

// The Cyrillic literals are expected as UTF-8 bytes, so the compiler must keep them so. A lone D0
// is refused because it opens a two-byte sequence that never ends.
const Case kCases[] = {
    {"empty", "", "", true},
    {"ASCII", "RAL 1000\tBeige", "RAL 1000\tBeige", true},
    {"Cyrillic", "Рендеринг", "\xD0\xE5\xED\xE4\xE5\xF0\xE8\xED\xE3", true},
    {"Ё and ё", "Ёё", "\xA8\xB8", true},
    {"euro sign and no-break space", "\xE2\x82\xAC\xC2\xA0", "\x88\xA0", true},
    {"not UTF-8", "\xD0", "", false},
    {"CJK, beyond 1251", "\xE4\xB8\xAD", "", false},
    {"é has no best fit", "caf\xC3\xA9", "", false},
};

TEST(TextCodec, ConvertsBothWaysOrRefuses) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Filled beforehand, so a refusal that leaves the old text in place fails the comparison
        // with "".
        std::string out = "left over";
        EXPECT_EQ(TextCodec::Utf8ToCp1251(c.utf8, out), c.ok);
        EXPECT_EQ(out, c.cp1251);
        if (c.ok) {
            EXPECT_EQ(TextCodec::Utf8ToCp1251(c.utf8), c.cp1251);
            EXPECT_EQ(TextCodec::Cp1251ToUtf8(c.cp1251), c.utf8);
        } else {
            EXPECT_THROW(TextCodec::Utf8ToCp1251(c.utf8), std::invalid_argument);
        }
    }
}

TEST(TextCodec, RefusalNamesTextAndReason) {
    try {
        TextCodec::Utf8ToCp1251("\xE4\xB8\xAD");
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "\"\xE4\xB8\xAD\" has characters beyond Windows-1251");
    }
    EXPECT_THROW(
        {
            try {
                TextCodec::Utf8ToCp1251("a\xFF");
            } catch (const std::invalid_argument& e) {
                EXPECT_STREQ(e.what(), "\"a\xFF\" is not UTF-8");
                // Rethrown for the outer EXPECT_THROW, which fails if nothing was thrown.
                throw;
            }
        },
        std::invalid_argument);
}

}  // namespace
