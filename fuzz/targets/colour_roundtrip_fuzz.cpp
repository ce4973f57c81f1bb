// The colour file writer against the reader: the input's lines (split at LF) that the checked
// writer accepts read back as the same colours, in order, and the same copyright text; and
// the writer's own decoder gives back the lines.
#include <cstdlib>
#include <string>
#include <vector>
#include "ColourFile.h"
#include "FuzzInput.h"
#include "PalWriter.h"

namespace {

struct Expected {
    std::vector<RalData> colours;
    std::string copyright;
};

Expected Expect(const std::vector<std::string>& lines) {
    Expected e;
    for (const std::string& line : lines) {
        if (!line.empty() && ColourFile::IsColourLineStart(static_cast<unsigned char>(line[0]))) {
            RalData c = {};
            const size_t tab = line.find('\t');
            std::memcpy(c.code, line.data(), tab);
            const char* p = line.c_str() + tab + 1;
            char* end;
            c.red = Ny::Int32(std::strtol(p, &end, 10));
            c.green = Ny::Int32(std::strtol(end + 1, &end, 10));
            c.blue = Ny::Int32(std::strtol(end + 1, &end, 10));
            e.colours.push_back(c);
        } else {
            if (line.size() > 1) e.copyright += line.substr(1);
            e.copyright += "\r\n";
        }
    }
    if (e.copyright.size() > ColourFile::kCopyrightBufferSize - 1) e.copyright.resize(ColourFile::kCopyrightBufferSize - 1);
    return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16) || size == 0) return 0;
    std::vector<std::string> lines;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    for (size_t start = 0;;) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    PalWriter::Options options;  // the checked form; the first byte picks the line end
    if (data[0] & 1) options.lineEnd = "\r";
    options.finalLineEnd = (data[0] & 2) != 0;
    std::string file, error;
    if (!PalWriter::EncodeLines(lines, options, file, error)) return 0;
    // A last line that is empty and has no line end is no line of the file.
    if (!options.finalLineEnd && lines.back().empty()) lines.pop_back();
    FUZZ_CHECK(PalWriter::DecodeLines(file) == lines);

    const Expected expected = Expect(lines);
    {
        ColourArray colours(sizeof(RalData), 50);
        char copyright[ColourFile::kCopyrightBufferSize] = {};
        FUZZ_CHECK(ColourFile::ReadColourFile(file.data(), Ny::UInt32(file.size()), colours, copyright, nullptr) ==
                   ColourFile::kReadOk);
        FUZZ_CHECK(size_t(colours.GetCount()) == expected.colours.size());
        for (size_t i = 0; i < expected.colours.size(); ++i) {
            const RalData& got = colours[Ny::Int32(i + 1)];
            const RalData& want = expected.colours[i];
            FUZZ_CHECK(std::strcmp(got.code, want.code) == 0);
            FUZZ_CHECK(got.red == want.red && got.green == want.green && got.blue == want.blue);
        }
        const std::string read(copyright);
        FUZZ_CHECK(read == expected.copyright);
    }
    FUZZ_CHECK(bmManager::LiveBlockCount() == 0);
    return 0;
}
