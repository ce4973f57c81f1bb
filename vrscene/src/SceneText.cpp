/*
 * Formats printf-style text into fixed buffers, escapes VRML strings and shortens both without
 * splitting a character. A cut first tests whether the bytes read as UTF-8; if they don't, it
 * stays exactly where the limit put it. FormatBounded forwards to FormatBoundedV, which trims an
 * overlong result from its end, while EscapeVrmlString counts the bytes that fit and then moves
 * that count back to a boundary. Nothing is kept between calls.
 */
#include "SceneText.h"
#include <cstdio>
#include <cstring>

namespace vrscene {

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Bytes in a multi-byte sequence that starts with `lead`, or 0 when it is no lead byte.
int SequenceLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// True when text[0, length) is UTF-8, allowing a last sequence that the end cuts short.
bool LooksLikeUtf8(const char* text, size_t length) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < length;) {
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        int n = SequenceLength(s[i]);
        if (n == 0) return false;
        for (int k = 1; k < n; ++k)
            if (i + k < length && !IsContinuation(s[i + k])) return false;
        i += n;
    }
    return true;
}

}  // namespace

size_t CutAtCharBoundary(const char* text, size_t length, size_t limit) {
    if (length <= limit) return length;
    if (!LooksLikeUtf8(text, length)) return limit;
    size_t cut = limit;
    while (cut > 0 && IsContinuation(static_cast<unsigned char>(text[cut]))) --cut;
    return cut;
}

static size_t DropPartialCharacter(const char* text, size_t length) {
    if (!LooksLikeUtf8(text, length)) return length;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    size_t start = length;
    while (start > 0 && IsContinuation(s[start - 1])) --start;
    // No lead byte precedes the tail here, so there is nothing to drop. Otherwise the lead's
    // promised length is compared with the bytes present: "ab" E2 82 has lead 2 and needs 3 bytes
    // but holds 2, so the length becomes 2.
    if (start == 0 || s[start - 1] < 0x80) return length;
    size_t lead = start - 1;
    return SequenceLength(s[lead]) > static_cast<int>(length - lead) ? lead : length;
}

size_t FormatBoundedV(char* buffer, size_t capacity, const char* format, va_list args) {
    const size_t room = capacity - 1;
    int n = _vsnprintf(buffer, room, format, args);  // the Microsoft runtime's formatting
    // A result of exactly `room` bytes fits but comes back without a terminator, so the zero is
    // stored by hand in the byte held back.
    if (n >= 0 && static_cast<size_t>(n) <= room) {
        buffer[n] = 0;
        return static_cast<size_t>(n);
    }
    // The text went on past the buffer: keep its whole characters only.
    size_t length = DropPartialCharacter(buffer, room);
    buffer[length] = 0;
    return length;
}

size_t FormatBounded(char* buffer, size_t capacity, const char* format, ...) {
    va_list args;
    va_start(args, format);
    size_t length = FormatBoundedV(buffer, capacity, format, args);
    va_end(args);
    return length;
}

size_t EscapeVrmlString(const char* text, size_t length, char* out, size_t budget) {
    size_t fits = 0, used = 0;
    while (fits < length) {
        size_t cost = (text[fits] == '"' || text[fits] == '\\') ? 2 : 1;
        if (used + cost > budget) break;
        used += cost;
        ++fits;
    }
    // Moving back only lowers `fits`, so the budget counted above still holds.
    fits = CutAtCharBoundary(text, length, fits);
    size_t n = 0;
    for (size_t i = 0; i < fits; ++i) {
        if (text[i] == '"' || text[i] == '\\') out[n++] = '\\';
        out[n++] = text[i];
    }
    out[n] = 0;
    return n;
}

}  // namespace vrscene
