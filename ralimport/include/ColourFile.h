// The colour description file (*.pal) and its reader.
//
// A file is a sequence of lines ended by CR or CR LF (a lone LF is an ordinary byte). Each
// line is stored scrambled by itself: x = s XOR kScrambleKey, then every byte takes the bits
// of kScrambleMask from the byte before it (byte 0 from the last byte). The key has bit 7 set
// and the mask has it clear, so every stored byte of an ASCII line has bit 7 set and can never
// be a NUL or a CR. Both values are the file format: changing them makes every file unreadable.
//
// After unscrambling, a line starting with an ASCII digit or letter is a colour line
// ("code<TAB>red<TAB>green<TAB>blue", blanks allowed before each number); any other line is a
// text line whose first character is a marker and whose rest goes into the copyright text.
#pragma once
#include "NyRoot.h"

struct RalData {
    Ny::Int32 red;
    Ny::Int32 green;
    Ny::Int32 blue;
    char code[32];  // NUL-terminated, at most 31 characters
};
static_assert(sizeof(RalData) == 44, "RalData: three 32-bit components and a 32-byte code");
static_assert(alignof(RalData) == 4, "RalData alignment");

using ColourArray = Ny::VAArray<RalData>;

namespace ColourFile {

enum : unsigned char { kScrambleKey = 0xA7, kScrambleMask = 0x36 };
static_assert(kScrambleKey & 0x80, "the key must set bit 7 so that ASCII never scrambles to NUL or CR");
static_assert(!(kScrambleMask & 0x80), "the mask must keep bit 7 in place");

enum : Ny::UInt32 {
    kLineBufferSize = 1024,       // a line is cut to 1023 bytes after unscrambling
    kCopyrightBufferSize = 1024,  // the copyright text stops growing at 1023 bytes
    kMaxCodeLength = 31,
};

enum ReadResult : Ny::Int32 {
    kReadOk = 0,
    kReadBadNumbers = 1,  // a colour line without its three numbers: ends silently
    kReadSyntaxError = 2, // a colour line without a TAB: alert 32555 has been shown
};

// Unscrambles the stored line `stored` of n >= 1 bytes into `out`, which receives the first
// min(n, outCount) bytes of the plain line (no terminator). `out` must not overlap `stored`.
void UnscrambleLine(const unsigned char* stored, Ny::UInt32 n, unsigned char* out, Ny::UInt32 outCount);

// The inverse, for producers of files: scrambles the plain line `plain` of n >= 1 bytes.
void ScrambleLine(const unsigned char* plain, Ny::UInt32 n, unsigned char* out);

// True when a line starting with this byte is a colour line.
bool IsColourLineStart(unsigned char first);

// Shows the syntax-error alert for colour line `lineNumber` (decimal text).
using SyntaxErrorReporter = void (*)(const char* lineNumber);

// Reads `length` bytes of file data (no terminator needed), appending colours in file order
// and collecting the copyright text (NUL-terminated, kCopyrightBufferSize bytes).
ReadResult ReadColourFile(const char* data, Ny::UInt32 length, ColourArray& colours, char* copyright,
                          SyntaxErrorReporter reportSyntaxError);

}  // namespace ColourFile
