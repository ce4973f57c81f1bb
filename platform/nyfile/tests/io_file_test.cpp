// Locations, files and file types of the file library.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdio>
#include <string>
#include "FTM.h"
#include "IOFile.h"

namespace {

// Exercises the file library against real files in the temporary folder and the type registry in
// memory. Path splitting is checked from a table of cases, reading by a round trip through a file
// written with the C library, and registration by letting a manager go out of scope.
std::string TempPath(const char* name) {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    return std::string(dir) + name;
}

TEST(IOLocation, LastLocalName) {
    const struct { const char* path; Ny::Int32 status; const char* name; } cases[] = {
        {"C:\\colours\\RAL Classic.pal", IO::kNoError, "RAL Classic.pal"},
        {"Z:/work/a.pal", IO::kNoError, "a.pal"},
        {"plain.pal", IO::kNoError, "plain.pal"},
        {"C:\\folder\\", IO::kErrBadParameter, ""},
        {"", IO::kErrBadParameter, ""},
    };
    for (const auto& c : cases) {
        // Starts with text in it, so the failing cases show that the name is cleared.
        Ny::String name("stale");
        EXPECT_EQ(IO::Location(c.path).GetLastLocalName(name), c.status) << c.path;
        EXPECT_STREQ(name.GetText(), c.name) << c.path;
    }
}

TEST(IOFile, ReadsAWholeFileAndReportsItsLength) {
    const std::string path = TempPath("nyfile_read.bin");
    // The length is given because the content holds a zero byte, where a plain C string would stop
    // after "abc". The zero and the line break also show that bytes arrive unchanged.
    const std::string content("abc\0\r\ndef", 9);
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);

    IO::File file(IO::Location(path.c_str()), IO::File::kFail);
    ASSERT_EQ(file.GetStatus(), IO::kNoError);
    IO::UInt64 length = 99;
    EXPECT_EQ(file.GetDataLength(&length), IO::kErrNotOpen);
    ASSERT_EQ(file.Open(IO::File::kRead), IO::kNoError);
    ASSERT_EQ(file.GetDataLength(&length), IO::kNoError);
    EXPECT_EQ(length, content.size());
    std::string data(content.size(), '\0');
    EXPECT_EQ(file.ReadBin(&data[0], Ny::UInt32(data.size())), IO::kNoError);
    EXPECT_EQ(data, content);
    Ny::UInt32 got = 7;
    char more[4];
    // The first read took all 9 bytes, so this one finds none; `got` starts at 7 to prove that it
    // is set to 0.
    EXPECT_EQ(file.ReadBin(more, 4, &got), IO::kErrEndOfFile);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(file.Close(), IO::kNoError);
    EXPECT_FALSE(file.IsOpen());
    // The file must be closed first, since Windows refuses to delete it while this handle is open.
    std::remove(path.c_str());
}

TEST(IOFile, MissingFileHasAStatusAndDoesNotOpen) {
    IO::File file(IO::Location(TempPath("nyfile_missing.bin").c_str()), IO::File::kFail);
    EXPECT_EQ(file.GetStatus(), IO::kErrFileNotFound);
    // Open repeats the status found by the constructor instead of trying the system again.
    EXPECT_EQ(file.Open(IO::File::kRead), IO::kErrFileNotFound);
    char c;
    EXPECT_EQ(file.ReadBin(&c, 1), IO::kErrNotOpen);
    EXPECT_EQ(IO::File(IO::Location(), IO::File::kFail).GetStatus(), IO::kErrBadParameter);
}

TEST(FTM, TypesAreRegisteredWhileTheirManagerLives) {
    // Declared outside the block so that the id can be looked up after its manager is gone.
    FTM::TypeID id;
    {
        FTM::FileTypeManager manager("Tests");
        id = manager.AddType(FTM::FileType("Colour file", "pal", 0x3F213F21, 0x50414C20), FTM::RootGroup);
        ASSERT_NE(id, FTM::kNoType);
        const FTM::FileType* type = FTM::FileTypeManager::FindType(id);
        ASSERT_NE(type, nullptr);
        EXPECT_STREQ(type->GetName(), "Colour file");
        EXPECT_EQ(type->GetType(), 0x50414C20u);
        EXPECT_TRUE(type->Matches("C:\\x\\RAL.PAL"));
        EXPECT_TRUE(type->Matches("a.b.pal"));
        // Without a dot the whole name is no extension; in the next two cases the last dot is
        // followed by "txt", or lies in a folder's name.
        EXPECT_FALSE(type->Matches("pal"));
        EXPECT_FALSE(type->Matches("a.pal.txt"));
        EXPECT_FALSE(type->Matches("C:\\a.pal\\file"));
    }
    EXPECT_EQ(FTM::FileTypeManager::FindType(id), nullptr);
}

}  // namespace
