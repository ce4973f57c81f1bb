// palwrite: writes a colour description file (*.pal) from a plain UTF-8 text, or prints one.
//
//   palwrite write TEXT.txt OUT.pal [--raw] [--cr]
//   palwrite print FILE.pal
//
// The text holds one file line per line: text lines start with a marker character (for
// example "©") that the reader drops, colour lines read "code<TAB>red<TAB>green<TAB>blue".
#include <windows.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include "ColourFile.h"
#include "PalWriter.h"
#include "TextCodec.h"
#include "ReplacingFile.h"

namespace {

bool ReadWholeFile(const char* path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

int Usage() {
    std::fprintf(stderr, "usage:\n  palwrite write TEXT.txt OUT.pal [--raw] [--cr]\n  palwrite print FILE.pal\n");
    return 2;
}

int UnknownArgument(const char* argument) {
    std::fprintf(stderr, "palwrite: unknown argument %s\n", argument);
    return Usage();
}

int Write(int argc, char** argv) {
    if (argc < 2) return Usage();
    PalWriter::Options options;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--raw") == 0) options.raw = true;
        else if (std::strcmp(argv[i], "--cr") == 0) options.lineEnd = "\r";
        else return UnknownArgument(argv[i]);
    }
    std::string text, cp1251, file, error;
    if (!ReadWholeFile(argv[0], text)) {
        std::fprintf(stderr, "palwrite: cannot read %s\n", argv[0]);
        return 1;
    }
    std::vector<std::string> lines;
    int number = 0;
    for (const std::string& line : PalWriter::SplitText(text)) {
        ++number;
        if (!TextCodec::Utf8ToCp1251(line, cp1251)) {
            std::fprintf(stderr, "palwrite: %s line %d: not UTF-8 text that Windows-1251 can hold\n", argv[0], number);
            return 1;
        }
        lines.push_back(cp1251);
    }
    if (!PalWriter::EncodeLines(lines, options, file, error)) {
        std::fprintf(stderr, "palwrite: %s %s\n", argv[0], error.c_str());
        return 1;
    }
    // Written beside the target first and put in place whole, so that a failed write keeps the
    // old file.
    if (!WriteWholeFile(argv[1], file, error)) {
        std::fprintf(stderr, "palwrite: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %zu lines\n", argv[1], lines.size());
    return 0;
}

// The colour line the reader stopped at, as it reports it (decimal text).
std::string& SyntaxErrorLine() {
    static std::string line;
    return line;
}

void NoteSyntaxError(const char* lineNumber) { SyntaxErrorLine() = lineNumber; }

// Reads the file with the import's own reader: "" when it accepts the file, else why not.
std::string CheckWithReader(const std::string& file) {
    ColourArray colours;
    char copyright[ColourFile::kCopyrightBufferSize] = {};
    switch (ColourFile::ReadColourFile(file.data(), Ny::UInt32(file.size()), colours, copyright, NoteSyntaxError)) {
    case ColourFile::kReadSyntaxError:
        return "syntax error at line " + SyntaxErrorLine() + " (a colour line without a TAB)";
    case ColourFile::kReadBadNumbers:
        return "colour line " + std::to_string(colours.GetCount() + 1) + " lacks its three numbers";
    case ColourFile::kReadOk:
        break;
    }
    if (colours.GetCount() == 0) return "no colour lines: not a colour description file, or an empty one";
    return std::string();
}

int Print(int argc, char** argv) {
    if (argc > 1) return UnknownArgument(argv[1]);
    if (argc != 1) return Usage();
    std::string file;
    if (!ReadWholeFile(argv[0], file)) {
        std::fprintf(stderr, "palwrite: cannot read %s\n", argv[0]);
        return 1;
    }
    const std::string refused = CheckWithReader(file);
    if (!refused.empty()) {
        std::fprintf(stderr, "palwrite: %s: %s; the import refuses this file\n", argv[0], refused.c_str());
        return 1;
    }
    for (const std::string& line : PalWriter::DecodeLines(file))
        std::printf("%s\n", TextCodec::Cp1251ToUtf8(line).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "write") == 0) return Write(argc - 2, argv + 2);
    if (argc >= 2 && std::strcmp(argv[1], "print") == 0) return Print(argc - 2, argv + 2);
    return argc >= 2 ? UnknownArgument(argv[1]) : Usage();
}
