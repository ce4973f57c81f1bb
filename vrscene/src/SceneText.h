// Text helpers of the scene writer: the Microsoft runtime's printf formatting into bounded
// buffers, cutting a text without splitting a character, and VRML string escaping.
//
// A cut text stays whole characters: when the bytes are UTF-8 (the scene file's declared
// encoding) a multi-byte sequence is never split; bytes that are not UTF-8 are taken as a
// single-byte code page, where every byte is a character.
#pragma once
#include <cstdarg>
#include <cstddef>

namespace vrscene {

// Formats into buffer (capacity bytes, at least 1) the Microsoft way ("%g" gives 1e-005).
// A result that does not fit is cut to capacity - 1 bytes at a character boundary. The buffer
// is always terminated. Returns the length written.
size_t FormatBounded(char* buffer, size_t capacity, const char* format, ...);
size_t FormatBoundedV(char* buffer, size_t capacity, const char* format, va_list args);

// The largest length <= limit at which text[0, length) can be cut without splitting a character.
size_t CutAtCharBoundary(const char* text, size_t length, size_t limit);

// Writes text[0, length) into out (budget + 1 bytes) as the inside of a VRML string, '"' and
// '\' escaped, at most `budget` bytes and terminated; a text that does not fit is cut before
// a whole character, never inside an escape. Returns the length written. Allocates nothing,
// so nothing can throw across the module boundary.
size_t EscapeVrmlString(const char* text, size_t length, char* out, size_t budget);

}  // namespace vrscene
