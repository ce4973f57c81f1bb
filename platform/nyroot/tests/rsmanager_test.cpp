/*
 * Checks string-list look-ups against a small resource DLL that the fixture loads, registers and
 * makes current for each test. Expected texts are written as Windows-1251 bytes, so the result
 * does not depend on the encoding of the source.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "NyRoot.h"

namespace {

class StringLists : public ::testing::Test {
protected:
    void SetUp() override {
        module = LoadLibraryA("nyroot_testres.dll");
        ASSERT_NE(module, nullptr);
        rsManager::OpenResourceModule(module);
        // Keeps the earlier current module, so that TearDown can put it back.
        previous = rsManager::SetCurrentResourceModule(module);
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the module stops being current and registered before it is
        // unloaded.
        rsManager::SetCurrentResourceModule(previous);
        rsManager::CloseResourceModule(module);
        FreeLibrary(module);
    }
    std::string Load(Ny::Int16 list, Ny::Int16 item, Ny::Int16 kind = rsManager::kStringList) {
        char buffer[rsManager::kMaxIndexedString + 16];
        // Filled with a visible byte, so a missing NUL or an untouched buffer shows up as a run of
        // x instead of passing as empty text.
        std::memset(buffer, 'x', sizeof buffer);
        rsManager::LoadIndexedString(buffer, list, item, rsManager::kAnyLanguage, kind);
        return buffer;
    }
    HMODULE module = nullptr;
    HMODULE previous = nullptr;
};

TEST_F(StringLists, DeliverTheWindows1251BytesOfEachItem) {
    struct Row {
        Ny::Int16 list, item, kind;
        std::string expected;
    } rows[] = {
        {300, 1, 0, "\xD0\xE5\xED\xE4\xE5\xF0\xE8\xED\xE3"},  // "Рендеринг"
        {300, 2, 0, "Plain English"},
        {300, 3, 0, ""},
        {300, 4, 0, "\xA8\xEB\xEA\xE0 \xE8 \xB8\xE6"},  // "Ёлка и ёж"
        {300, 5, 0, ""},                                // item past the end
        {300, 0, 0, ""},
        {302, 1, 0, ""},                                // no such list
        {300, 1, 1, "%s = %d"},                         // STRF list of the same number
        {301, 2, 1, ""},
    };
    // Each row names list, item and kind. The same list number with another kind is a different
    // resource, as the two rows for list 300, item 1 show.
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.list << "/" << r.item << " kind " << r.kind);
        EXPECT_EQ(Load(r.list, r.item, r.kind), r.expected);
    }
}

TEST_F(StringLists, LongItemsAreCutToTheStatedMaximum) {
    // The item is longer than the limit or just fills it; exactly 255 bytes must come back, with
    // the NUL in the 256th.
    EXPECT_EQ(Load(301, 1), std::string(rsManager::kMaxIndexedString - 1, '\xDF'));
}

TEST_F(StringLists, CurrentModuleIsProcessWideAndSwappable) {
    EXPECT_EQ(rsManager::GetCurrentResourceModule(), module);
    EXPECT_TRUE(rsManager::IsOpen(module));
    // The swap returns the module that was current, which is how callers restore it.
    EXPECT_EQ(rsManager::SetCurrentResourceModule(nullptr), module);
    EXPECT_EQ(Load(300, 2), "");  // no current module: empty text
    // Put back so that the test ends in the state SetUp made.
    rsManager::SetCurrentResourceModule(module);
}

}  // namespace
