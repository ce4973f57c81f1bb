/*
 * Holds text in one of three places: the shared g_empty byte, the inline room handed in by
 * StringFB, or a heap block. Assignments and appends all end in Append, which asks Reserve for
 * space and then writes the bytes and the NUL. The heap block belongs to the object, while the
 * other two places must never be freed.
 */
#include "NyString.h"
#include <cstdlib>
#include <cstring>
#include "NyExceptions.h"

namespace Ny {

namespace {
// Shared by all empty strings with no room, and never written: capacity 0 marks this state.
char g_empty[1] = {0};
}

String::String() : m_text(g_empty), m_length(0), m_capacity(0), m_room(nullptr) {}

String::String(char* room, UInt32 capacity)
    : m_text(room), m_length(0), m_capacity(capacity), m_room(room) {
    room[0] = 0;
}

String::String(const char* text) : String() { *this = text; }

String::String(const String& other) : String() { Assign(other.m_text, other.m_length); }

String& String::operator=(const String& other) {
    // Assign empties the target first, so assigning an object to itself would lose its text.
    if (this != &other) Assign(other.m_text, other.m_length);
    return *this;
}

String& String::operator=(const char* text) {
    Assign(text, text ? static_cast<UInt32>(std::strlen(text)) : 0);
    return *this;
}

String::~String() {
    if (m_text != g_empty && m_text != m_room) std::free(m_text);
}

void String::Reserve(UInt32 length) {
    // Strictly less, because the NUL takes one byte: 15 characters fit in a capacity of 16.
    if (length < m_capacity) return;
    if (length >= 0x7FFFFFFF) throw GeneralException(kErrOutOfMemory, "Text too long.");
    // Adds half again to make repeated appends cheaper: length 10 gives 10 + 1 + 5 = 16 bytes.
    UInt32 capacity = length + 1 + length / 2;
    bool onHeap = m_text != g_empty && m_text != m_room;
    char* grown = static_cast<char*>(onHeap ? std::realloc(m_text, capacity) : std::malloc(capacity));
    if (!grown) throw GeneralException(kErrOutOfMemory, "Not enough memory for a text.");
    // realloc carries the old text over by itself; text leaving the inline room or g_empty must be
    // copied, NUL included.
    if (!onHeap) std::memcpy(grown, m_text, m_length + 1);
    m_text = grown;
    m_capacity = capacity;
}

void String::Clear() { Assign("", 0); }

void String::Assign(const char* text, UInt32 length) {
    // Capacity is kept for reuse. If Append then throws for lack of memory, the text stays empty.
    m_length = 0;
    if (m_capacity) m_text[0] = 0;
    Append(text, length);
}

void String::Append(const char* text) { Append(text, text ? static_cast<UInt32>(std::strlen(text)) : 0); }

void String::Append(const char* text, UInt32 length) {
    if (length == 0) return;
    Reserve(m_length + length);
    std::memmove(m_text + m_length, text, length);
    m_length += length;
    m_text[m_length] = 0;
}

bool String::operator==(const char* text) const { return std::strcmp(m_text, text ? text : "") == 0; }

}  // namespace Ny
