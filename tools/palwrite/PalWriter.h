// Writing and printing colour description files (*.pal) for the people who make them.
// The plain form is one text per file line, exactly as the reader sees the line after
// unscrambling; the writer scrambles each line by itself and joins them with the line end.
#pragma once
#include <string>
#include <vector>

namespace PalWriter {

struct Options {
    // Checked form (the default): colour lines are "code<TAB>red<TAB>green<TAB>blue" with a code
    // of at most 31 characters and numbers 0-255, text lines keep their last character and no
    // line is longer than the reader holds; a line shaped like a colour line must start as one
    // (an ASCII letter or digit), and the file needs a colour line. Raw form writes every line
    // as it stands.
    bool raw = false;
    std::string lineEnd = "\r\n";
    bool finalLineEnd = true;  // the last line needs no line end
};

// Scrambles `lines` (Windows-1251) into the bytes of a file. Refuses, with `error` naming the
// line, a line that breaks the checked form or whose stored bytes would hold a NUL or a CR,
// or would start with a LF after a line end.
bool EncodeLines(const std::vector<std::string>& lines, const Options& options, std::string& file,
                 std::string& error);

// The plain lines of a file, unscrambled whole (lines end at CR or CR LF).
std::vector<std::string> DecodeLines(const std::string& file);

// Splits a plain text into lines at LF, dropping a CR before it and a last empty line.
std::vector<std::string> SplitText(const std::string& text);

}  // namespace PalWriter
