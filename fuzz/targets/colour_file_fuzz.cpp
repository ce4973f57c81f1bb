// The colour file reader on any bytes: no read outside the data, every code and the copyright
// text terminated inside their buffers, every block freed; and the unscrambling of a line is
// undone by its scrambling.
#include <vector>
#include "ColourFile.h"
#include "FuzzInput.h"

namespace {

void CheckScrambleInverts(const uint8_t* data, size_t size) {
    const Ny::UInt32 n = static_cast<Ny::UInt32>(size < 4096 ? size : 4096);
    if (n == 0) return;
    std::vector<unsigned char> plain(n), stored(n);
    ColourFile::UnscrambleLine(data, n, plain.data(), n);
    ColourFile::ScrambleLine(plain.data(), n, stored.data());
    FUZZ_CHECK(std::memcmp(stored.data(), data, n) == 0);
}

void CheckRead(const uint8_t* data, size_t size) {
    ColourArray colours(sizeof(RalData), 50);
    char copyright[ColourFile::kCopyrightBufferSize + 1];
    std::memset(copyright, 0, sizeof copyright);
    copyright[ColourFile::kCopyrightBufferSize] = 'X';  // must stay untouched
    const ColourFile::ReadResult result = ColourFile::ReadColourFile(
        reinterpret_cast<const char*>(data), static_cast<Ny::UInt32>(size), colours, copyright, nullptr);
    FUZZ_CHECK(result == ColourFile::kReadOk || result == ColourFile::kReadBadNumbers ||
               result == ColourFile::kReadSyntaxError);
    FUZZ_CHECK(std::strlen(copyright) < ColourFile::kCopyrightBufferSize);
    FUZZ_CHECK(copyright[ColourFile::kCopyrightBufferSize] == 'X');
    for (Ny::Int32 i = 1; i <= colours.GetCount(); ++i) {
        FUZZ_CHECK(strnlen(colours[i].code, sizeof colours[i].code) <= ColourFile::kMaxCodeLength);
        FUZZ_CHECK(ColourFile::IsColourLineStart(static_cast<unsigned char>(colours[i].code[0])));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    CheckScrambleInverts(data, size);
    CheckRead(data, size);
    FUZZ_CHECK(bmManager::LiveBlockCount() == 0);
    return 0;
}
