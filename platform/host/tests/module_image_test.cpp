/*
 * Checks the module reader on two sample modules: one for its resources and string list, the other
 * for its export names.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include "module/ModuleImage.h"

namespace {

TEST(ModuleImage, ReadsResourcesAndExportsWithoutCallingTheModule) {
    std::vector<host::ResourceRecord> records;
    std::vector<std::string> exports;
    std::string error;
    ASSERT_TRUE(host::ReadModuleResources("nyroot_testres.dll", records, error)) << error;
    auto strs = std::find_if(records.begin(), records.end(),
                             [](const host::ResourceRecord& r) { return r.type == "STRS" && r.id == 300; });
    // Stops here if the record is missing, since strs is dereferenced next.
    ASSERT_NE(strs, records.end());
    // 1033 is the Windows language id of US English.
    EXPECT_EQ(strs->language, 1033);
    std::vector<std::string> items = host::DecodeStringList(strs->bytes);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(host::Cp1251ToUtf8(items[0]), "Рендеринг");
    // An empty text between others must keep its place in the list.
    EXPECT_EQ(items[2], "");

    ASSERT_TRUE(host::ReadModuleExports("NyRoot.dll", exports, error)) << error;
    EXPECT_TRUE(std::any_of(exports.begin(), exports.end(),
                            [](const std::string& n) { return n.find("bmManager") != std::string::npos; }));
    EXPECT_FALSE(host::ReadModuleResources("no-such-module.dll", records, error));
}

}  // namespace
