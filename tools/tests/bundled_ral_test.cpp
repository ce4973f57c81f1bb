// The bundled RAL Classic file: written from its source text, and read back by the reader.
#include <gtest/gtest.h>
#include <fstream>
#include <iterator>
#include "ColourFile.h"
#include "PalWriter.h"
#include "TextCodec.h"

namespace {

std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void. A
    // file that cannot be opened is recorded as a failure and read as empty.
    EXPECT_TRUE(in) << path;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Repeats the steps of palwrite's write command with default options, so the stored file must
// match in every byte, CR LF line ends included.
TEST(BundledRalFile, IsTheWritersOutputOfItsSourceText) {
    std::vector<std::string> lines;
    for (const std::string& utf8 : PalWriter::SplitText(ReadFile(RAL_DIR "/RAL_Classic.txt"))) {
        std::string cp1251;
        ASSERT_TRUE(TextCodec::Utf8ToCp1251(utf8, cp1251)) << utf8;
        lines.push_back(cp1251);
    }
    std::string file, error;
    ASSERT_TRUE(PalWriter::EncodeLines(lines, PalWriter::Options(), file, error)) << error;
    EXPECT_EQ(file, ReadFile(RAL_DIR "/RAL_Classic.pal")) << "rewrite the file: palwrite write RAL_Classic.txt RAL_Classic.pal";
}

TEST(BundledRalFile, ReadsAsTheRalClassicCollection) {
    const std::string file = ReadFile(RAL_DIR "/RAL_Classic.pal");
    ColourArray colours(sizeof(RalData), 50);
    char copyright[ColourFile::kCopyrightBufferSize] = {};
    ASSERT_EQ(ColourFile::ReadColourFile(file.data(), Ny::UInt32(file.size()), colours, copyright, nullptr),
              ColourFile::kReadOk);
    // ASSERT stops the test here, so the look-ups below do not index a collection of the wrong
    // size. Entries count from 1: the first is [1] and the last is [214].
    ASSERT_EQ(colours.GetCount(), 214);
    EXPECT_STREQ(colours[1].code, "RAL 1000");
    EXPECT_EQ(colours[1].red, 205);
    EXPECT_EQ(colours[1].green, 186);
    EXPECT_EQ(colours[1].blue, 136);
    EXPECT_STREQ(colours[colours.GetCount()].code, "RAL 9023");
    EXPECT_EQ(std::string(copyright).find("\xA9 RAL Classic"), 0u);
}

}  // namespace
