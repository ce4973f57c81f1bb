// A text gathered from pieces: first in a 1000-byte buffer, then, once an append would reach
// 1000 characters, in a growable block of the host's memory manager, so the text is unbounded.
#pragma once
#include <cstdint>

class MessageBuilder {
public:
    MessageBuilder();
    ~MessageBuilder();
    MessageBuilder(const MessageBuilder&) = delete;
    MessageBuilder& operator=(const MessageBuilder&) = delete;

    // Appends `text`, padded with blanks to `width` characters. Throws TCerror 2002 when the
    // host block can't grow.
    void Append(const char* text, uint32_t width = 0);
    void AppendNumber(int32_t value);  // decimal
    const char* Text() const { return m_block ? m_block : m_buffer; }
    uint32_t Length() const { return m_length; }

private:
    enum : uint32_t { kBufferSize = 1000 };
    void Reserve(uint32_t length);

    char m_buffer[kBufferSize];
    char* m_block = nullptr;  // host block once the text outgrew the buffer
    uint32_t m_length = 0;
};
