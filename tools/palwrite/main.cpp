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
#include <sstream>
#include "PalWriter.h"
#include "TextCodec.h"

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

int Write(int argc, char** argv) {
    if (argc < 2) return Usage();
    PalWriter::Options options;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--raw") == 0) options.raw = true;
        else if (std::strcmp(argv[i], "--cr") == 0) options.lineEnd = "\r";
        else return Usage();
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
    // Written beside the target first, so that a failed write never leaves half a file.
    const std::string temporary = std::string(argv[1]) + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(file.data(), std::streamsize(file.size()));
        if (!out.flush()) {
            std::fprintf(stderr, "palwrite: cannot write %s\n", temporary.c_str());
            std::remove(temporary.c_str());
            return 1;
        }
    }
    // Replaces the old file in one step: if that fails, the old file stays as it was.
    if (!MoveFileExA(temporary.c_str(), argv[1], MOVEFILE_REPLACE_EXISTING)) {
        std::fprintf(stderr, "palwrite: cannot write %s\n", argv[1]);
        std::remove(temporary.c_str());
        return 1;
    }
    std::printf("%s: %zu lines\n", argv[1], lines.size());
    return 0;
}

int Print(int argc, char** argv) {
    if (argc != 1) return Usage();
    std::string file;
    if (!ReadWholeFile(argv[0], file)) {
        std::fprintf(stderr, "palwrite: cannot read %s\n", argv[0]);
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
    return Usage();
}
