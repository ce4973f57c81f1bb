// Reading a colour description file: line splitting, unscrambling, colour and text lines.
// The data block has no terminator, so every search stays inside [data, data + length).
#include "ColourFile.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ColourFile {

void UnscrambleLine(const unsigned char* stored, Ny::UInt32 n, unsigned char* out, Ny::UInt32 outCount) {
    const Ny::UInt32 count = n < outCount ? n : outCount;
    for (Ny::UInt32 i = 0; i < count; ++i) {
        const unsigned char x = stored[i] ^ kScrambleKey;
        const unsigned char previous = stored[i == 0 ? n - 1 : i - 1] ^ kScrambleKey;
        out[i] = static_cast<unsigned char>((x & ~kScrambleMask) | (previous & kScrambleMask));
    }
}

void ScrambleLine(const unsigned char* plain, Ny::UInt32 n, unsigned char* out) {
    for (Ny::UInt32 i = 0; i < n; ++i) {
        const unsigned char next = plain[i + 1 == n ? 0 : i + 1];
        out[i] = static_cast<unsigned char>(((plain[i] & ~kScrambleMask) | (next & kScrambleMask)) ^ kScrambleKey);
    }
}

bool IsColourLineStart(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

namespace {

struct Line {
    Ny::UInt32 begin;  // offset of the stored line in the data
    Ny::UInt32 size;   // stored bytes: up to the CR, the end of data or a NUL
    Ny::UInt32 next;   // offset after the line end
};

Line NextLine(const char* data, Ny::UInt32 length, Ny::UInt32 position) {
    const void* cr = std::memchr(data + position, '\r', length - position);
    const Ny::UInt32 end = cr ? static_cast<Ny::UInt32>(static_cast<const char*>(cr) - data) : length;
    Ny::UInt32 next = end;
    if (next < length) ++next;                           // the CR
    if (cr && next < length && data[next] == '\n') ++next;  // and its LF
    const void* nul = std::memchr(data + position, '\0', end - position);
    const Ny::UInt32 size = (nul ? static_cast<Ny::UInt32>(static_cast<const char*>(nul) - data) : end) - position;
    return {position, size, next};
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// One decimal integer as "%d" reads it: blanks, an optional sign, digits.
bool ReadNumber(const char*& p, Ny::Int32& value) {
    while (IsBlank(*p)) ++p;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(p, &end, 10);
    if (end == p) return false;
    p = end;
    value = static_cast<Ny::Int32>(v);  // out of range wraps the way a 32-bit conversion does
    return true;
}

ReadResult ReadColourLine(const char* line, Ny::UInt32 colourLine, ColourArray& colours,
                          SyntaxErrorReporter reportSyntaxError) {
    const char* tab = std::strchr(line, '\t');
    if (!tab) {
        char number[16];
        std::snprintf(number, sizeof number, "%lu", static_cast<unsigned long>(colourLine));
        if (reportSyntaxError) reportSyntaxError(number);
        return kReadSyntaxError;
    }
    RalData colour = {};
    const char* p = tab + 1;
    if (!ReadNumber(p, colour.red) || !ReadNumber(p, colour.green) || !ReadNumber(p, colour.blue))
        return kReadBadNumbers;
    Ny::UInt32 codeLength = static_cast<Ny::UInt32>(tab - line);
    if (codeLength > kMaxCodeLength) codeLength = kMaxCodeLength;
    std::memcpy(colour.code, line, codeLength);
    colours.Append(colour);
    return kReadOk;
}

// Appends a text line (without its marker, and without a last byte of 0x80 or above) and CR LF,
// cut where the copyright buffer is full.
void AppendTextLine(const char* line, Ny::UInt32 size, char* copyright) {
    if (size > 0 && static_cast<unsigned char>(line[size - 1]) >= 0x80) --size;
    Ny::UInt32 used = static_cast<Ny::UInt32>(std::strlen(copyright));
    auto append = [&](const char* text, Ny::UInt32 count) {
        const Ny::UInt32 room = kCopyrightBufferSize - 1 - used;
        if (count > room) count = room;
        std::memcpy(copyright + used, text, count);
        used += count;
        copyright[used] = '\0';
    };
    if (size > 1) append(line + 1, size - 1);
    append("\r\n", 2);
}

}  // namespace

ReadResult ReadColourFile(const char* data, Ny::UInt32 length, ColourArray& colours, char* copyright,
                          SyntaxErrorReporter reportSyntaxError) {
    Ny::UInt32 position = 0;
    Ny::UInt32 colourLine = 1;
    unsigned char plain[kLineBufferSize];
    while (position < length) {
        const Line line = NextLine(data, length, position);
        position = line.next;
        std::memset(plain, 0, sizeof plain);
        if (line.size > 0)
            UnscrambleLine(reinterpret_cast<const unsigned char*>(data + line.begin), line.size, plain,
                           kLineBufferSize - 1);
        const char* text = reinterpret_cast<const char*>(plain);
        if (IsColourLineStart(plain[0])) {
            const ReadResult result = ReadColourLine(text, colourLine, colours, reportSyntaxError);
            if (result != kReadOk) return result;
            ++colourLine;
        } else {
            AppendTextLine(text, static_cast<Ny::UInt32>(std::strlen(text)), copyright);
        }
    }
    return kReadOk;
}

}  // namespace ColourFile
