/*
 * These tests read resources and exports from module files, first from intact modules, then from
 * copies that are cut short or patched. FileBytes loads a real module, and WriteBytes puts a
 * changed copy into a scratch file, which both readers must refuse. File names are relative, so
 * the modules must lie in the working directory, where the scratch files are also made and
 * removed.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <fstream>
#include <iterator>
#include "module/ModuleImage.h"
#include "module/PeFile.h"

namespace {

TEST(ModuleImage, ReadsResourcesAndExportsWithoutCallingTheModule) {
    std::vector<host::ResourceRecord> records;
    std::vector<std::string> exports;
    std::string error;
    ASSERT_TRUE(host::ReadModuleResources("nyroot_testres.dll", records, error)) << error;
    auto strs = std::find_if(records.begin(), records.end(),
                             [](const host::ResourceRecord& r) { return r.type == "STRS" && r.id == 300; });
    ASSERT_NE(strs, records.end());
    EXPECT_EQ(strs->language, 1033);
    std::vector<std::string> items = host::DecodeStringList(strs->bytes);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(TextCodec::Cp1251ToUtf8(items[0]), "Рендеринг");
    // An empty string keeps its place in the list, so the size of 4 counts it too.
    EXPECT_EQ(items[2], "");

    ASSERT_TRUE(host::ReadModuleExports("NyRoot.dll", exports, error)) << error;
    EXPECT_TRUE(std::any_of(exports.begin(), exports.end(),
                            [](const std::string& n) { return n.find("bmManager") != std::string::npos; }));
    EXPECT_FALSE(host::ReadModuleResources("no-such-module.dll", records, error));
}

// A file that can't be opened gives an empty vector, not an error, so callers need a check of
// their own.
std::vector<char> FileBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes the first count bytes; count must not exceed bytes.size(). The temporary stream closes as
// the statement ends, so a reader can open the file straight after.
void WriteBytes(const char* path, const std::vector<char>& bytes, size_t count) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(count));
}

// Every cut of a real module is an error with a message, never a read beyond the data: each
// byte of the headers, then steps through the sections.
TEST(ModuleImage, TruncatedModuleIsRefused) {
    const std::vector<char> module = FileBytes("Canopia.dll");
    // Keeps each size below within the vector and short of the whole module.
    ASSERT_GT(module.size(), 20000u);
    const char* cut = "module_image_cut.dll";
    // Sizes 0 to 2048 go one by one, then 2145, 2242 and so on up to 19993.
    for (size_t size = 0; size <= 20000; size += size < 2048 ? 1 : 97) {
        WriteBytes(cut, module, size);
        std::vector<host::ResourceRecord> records;
        std::vector<std::string> exports;
        std::string error;
        EXPECT_FALSE(host::ReadModuleResources(cut, records, error)) << size;
        EXPECT_FALSE(host::ReadModuleExports(cut, exports, error)) << size;
        EXPECT_NE(error.find(cut), std::string::npos) << size << ": " << error;
    }
    std::remove(cut);
}

// Damaged entries of the resource tree and the export directory, each pointing far outside.
TEST(ModuleImage, DamagedDirectoriesAreRefused) {
    const std::vector<char> module = FileBytes("Canopia.dll");
    host::PeFile pe;
    std::string error;
    ASSERT_TRUE(pe.Load("Canopia.dll", error)) << error;
    size_t resources, exports;
    ASSERT_TRUE(pe.OffsetOf(pe.Directory(IMAGE_DIRECTORY_ENTRY_RESOURCE).VirtualAddress, 16, resources));
    ASSERT_TRUE(pe.OffsetOf(pe.Directory(IMAGE_DIRECTORY_ENTRY_EXPORT).VirtualAddress, 40, exports));
    // The value overwrites four little-endian bytes at file offset at. For example, 0xFFFF0000 at
    // resources + 12 sets the named entry count to 0 and the id count to 65535. A name count of
    // 0x40000000, times 4 bytes each, wraps to 0 in 32 bits.
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"root directory with 65535 id entries", resources + 12, 0xFFFF0000u},
        {"first type's subdirectory far away", resources + 16 + 4, 0xFFFFFF00u},
        {"export name table far away", exports + 32, 0x7FFFFFF0u},
        {"export name count huge", exports + 24, 0x40000000u},
    };
    const char* damaged = "module_image_damaged.dll";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<char> bytes = module;
        std::memcpy(&bytes[c.at], &c.value, 4);
        WriteBytes(damaged, bytes, bytes.size());
        std::vector<host::ResourceRecord> records;
        std::vector<std::string> names;
        error.clear();
        // The && stops at the first refusal, so error keeps that reader's message.
        const bool read = host::ReadModuleResources(damaged, records, error) && host::ReadModuleExports(damaged, names, error);
        EXPECT_FALSE(read);
        EXPECT_NE(error.find("damaged"), std::string::npos) << error;
    }
    std::remove(damaged);
}

}  // namespace
