// The producer's side of the colour file: the checked plain form and the scrambling. The text
// conversions are the caller's (main.cpp converts UTF-8 to Windows-1251 with the text codec).
#include "PalWriter.h"
#include <cstdlib>
#include "ColourFile.h"

namespace PalWriter {

namespace {

// Turns plain lines into the bytes of a colour file and back. EncodeLines passes each line through
// CheckLine unless the options are raw, scrambles it by itself, tests the stored bytes for values
// that would upset the splitting into lines, and joins the results with line ends that are not
// scrambled. DecodeLines splits at those line ends first and unscrambles afterwards. The checks
// hand their reason up in a string, to which EncodeLines adds the line's number, counted from 1.
std::string LineName(size_t index) { return "line " + std::to_string(index + 1); }

// Digits alone pass, so a sign or a space is refused, and the limit of three characters keeps atoi
// far from overflow. "007" passes, "256" fails the range test and "0255" the length test.
bool ParseComponent(const std::string& text, std::string& error) {
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) {
        error = "\"" + text + "\" is not a number 0-255";
        return false;
    }
    if (std::atoi(text.c_str()) > 255) {
        error = text + " is above 255";
        return false;
    }
    return true;
}

// Keeps empty fields, so a line with n TABs gives n + 1 fields: "A", TAB, TAB, "5" gives "A", ""
// and "5", and an empty line gives one empty field.
std::vector<std::string> TabFields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

// "code<TAB>n<TAB>n<TAB>n" whatever the code starts with.
bool HasColourShape(const std::string& line) {
    const std::vector<std::string> fields = TabFields(line);
    if (fields.size() != 4) return false;
    // The reason is dropped, because a bad number here only means that the line is ordinary text.
    std::string ignored;
    for (size_t i = 1; i < 4; ++i)
        if (!ParseComponent(fields[i], ignored)) return false;
    return true;
}

bool CheckColourLine(const std::string& line, std::string& error) {
    const std::vector<std::string> fields = TabFields(line);
    // A TAB after the last number makes a fifth field and is refused too.
    if (fields.size() != 4) {
        error = "a colour line needs a code and three numbers separated by TABs";
        return false;
    }
    if (fields[0].size() > ColourFile::kMaxCodeLength) {
        error = "the code is longer than 31 characters";
        return false;
    }
    for (size_t i = 1; i < 4; ++i)
        if (!ParseComponent(fields[i], error)) return false;
    return true;
}

bool CheckLine(const std::string& line, std::string& error) {
    // A line exactly as long as the buffer is refused as well.
    if (line.size() >= ColourFile::kLineBufferSize) {
        error = "longer than 1023 bytes";
        return false;
    }
    if (line.find('\0') != std::string::npos) {
        error = "holds a NUL byte, where the reader ends the line";
        return false;
    }
    // The first byte decides the kind of line. From here on a line is text, and HasColourShape
    // catches the one that was probably meant as a colour.
    if (!line.empty() && ColourFile::IsColourLineStart(static_cast<unsigned char>(line[0])))
        return CheckColourLine(line, error);
    if (HasColourShape(line)) {
        error = "a colour line whose code does not start with an ASCII letter or digit: the import takes it for "
                "text and drops its first character; start the code with A-Z, a-z or 0-9";
        return false;
    }
    // The cast matters where char is signed, since such a byte would be negative and never reach
    // 0x80. A line of a single character is let through.
    if (line.size() > 1 && static_cast<unsigned char>(line.back()) >= 0x80) {
        error = "a text line must not end in a letter beyond ASCII (the reader drops it); end it with a full stop";
        return false;
    }
    return true;
}

}  // namespace

// The output counts only when the result is true: a refusal inside the loop leaves the earlier
// lines in it.
bool EncodeLines(const std::vector<std::string>& lines, const Options& options, std::string& file,
                 std::string& error) {
    file.clear();
    if (!options.raw && lines.empty()) {
        error = "is empty: the import refuses a file without colour lines";
        return false;
    }
    bool anyColour = false;
    for (const std::string& line : lines)
        anyColour = anyColour || (!line.empty() && ColourFile::IsColourLineStart(static_cast<unsigned char>(line[0])));
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        std::string why;
        if (!options.raw && !CheckLine(line, why)) {
            error = LineName(i) + ": " + why;
            return false;
        }
        std::string stored(line.size(), '\0');
        if (!line.empty())
            ColourFile::ScrambleLine(reinterpret_cast<const unsigned char*>(line.data()),
                                     static_cast<Ny::UInt32>(line.size()), reinterpret_cast<unsigned char*>(&stored[0]));
        // Tested in raw form too, since DecodeLines would take a stored CR for the end of the
        // line.
        if (stored.find('\0') != std::string::npos || stored.find('\r') != std::string::npos) {
            error = LineName(i) + ": scrambles to a NUL or carriage return byte; change a character beyond ASCII";
            return false;
        }
        // After a line end, a leading LF would be read as part of that line end.
        if (i > 0 && !stored.empty() && stored[0] == '\n') {
            error = LineName(i) + ": scrambles to a line feed at its start; change a character beyond ASCII";
            return false;
        }
        file += stored;
        if (i + 1 < lines.size() || options.finalLineEnd) file += options.lineEnd;
    }
    // Comes after the loop, so that a fault in a particular line is reported before this one about
    // the whole file.
    if (!options.raw && !anyColour) {
        error = "lines 1-" + std::to_string(lines.size()) + ": all text lines; the import refuses a file without colour lines";
        file.clear();
        return false;
    }
    return true;
}

// A LF counts as part of a line end only straight after a CR; elsewhere it belongs to the line's
// stored bytes.
std::vector<std::string> DecodeLines(const std::string& file) {
    std::vector<std::string> lines;
    size_t position = 0;
    while (position < file.size()) {
        size_t end = file.find('\r', position);
        if (end == std::string::npos) end = file.size();
        std::string plain(end - position, '\0');
        if (!plain.empty())
            ColourFile::UnscrambleLine(reinterpret_cast<const unsigned char*>(file.data() + position),
                                       static_cast<Ny::UInt32>(plain.size()), reinterpret_cast<unsigned char*>(&plain[0]),
                                       static_cast<Ny::UInt32>(plain.size()));
        lines.push_back(plain);
        position = end + 1;
        // For "ab", CR, LF, "cd" the CR is at 2, so position becomes 3 and then 4, past the LF.
        // The last line ends at the size, 6, and position 7 ends the loop. A CR LF at the very end
        // therefore adds no empty line.
        if (end < file.size() && position < file.size() && file[position] == '\n') ++position;
    }
    return lines;
}

std::vector<std::string> SplitText(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;  // byte order mark of an editor
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // Drops one CR at most, also from a last line that has no LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace PalWriter
