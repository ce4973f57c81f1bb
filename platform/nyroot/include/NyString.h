// Ny::String, the host's 8-bit text (Windows-1251), and Ny::StringFB<N>, the same with room
// for N bytes inside the object. A StringFB grows into the heap when a text does not fit, so
// it always holds the whole text; the inline room only saves the allocation for short ones.
#pragma once
#include "NyRootApi.h"

namespace Ny {

class NYROOT_API String {
public:
    String();
    String(const char* text);
    String(const String& other);
    String& operator=(const String& other);
    String& operator=(const char* text);
    virtual ~String();

    const char* GetText() const { return m_text; }
    operator const char*() const { return m_text; }
    UInt32 GetLength() const { return m_length; }
    bool IsEmpty() const { return m_length == 0; }

    void Clear();
    void Assign(const char* text, UInt32 length);
    void Append(const char* text);
    void Append(const char* text, UInt32 length);
    bool operator==(const char* text) const;
    bool operator!=(const char* text) const { return !(*this == text); }

protected:
    // For StringFB: starts on caller-provided room of `capacity` bytes.
    String(char* room, UInt32 capacity);

private:
    void Reserve(UInt32 length);  // throws Ny::GeneralException (kErrOutOfMemory)

    char* m_text;
    UInt32 m_length;
    UInt32 m_capacity;  // bytes at m_text, the NUL included
    char* m_room;       // the inline room, or null
};

template <UInt32 N>
class StringFB : public String {
    static_assert(N >= 1, "StringFB needs room for the terminator");

public:
    StringFB() : String(m_fixed, N) {}
    StringFB(const char* text) : String(m_fixed, N) { String::operator=(text); }
    StringFB(const StringFB& other) : String(m_fixed, N) { String::operator=(other); }
    StringFB& operator=(const StringFB& other) { String::operator=(other); return *this; }
    StringFB& operator=(const char* text) { String::operator=(text); return *this; }

private:
    char m_fixed[N];
};

}  // namespace Ny
