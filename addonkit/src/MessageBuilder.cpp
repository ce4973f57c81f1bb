/*
 * Gathers a NUL-terminated text in a member buffer and moves it to a memory manager block when it
 * outgrows that. Append computes the new length, lets Reserve make room, and only then writes at
 * the old end. A pointer from Text() may go stale with the next append.
 */
#include "MessageBuilder.h"
#include <cstdio>
#include <cstring>
#include "NyRoot.h"
#include "TCerror.h"
#include "AddOnMessages.h"

MessageBuilder::MessageBuilder() { m_buffer[0] = '\0'; }

MessageBuilder::~MessageBuilder() { bmManager::Free(&m_block); }

void MessageBuilder::Reserve(uint32_t length) {
    // 999 characters and the NUL just fill the buffer; 1000 need a block of 1001 bytes.
    if (!m_block && length < kBufferSize) return;
    bool moving = m_block == nullptr;
    if (!bmManager::ResizeBlock(reinterpret_cast<void**>(&m_block), length + 1))
        ThrowTCerror(kMessageOutOfMemory);
    // m_length is still the old length here, so this carries over the existing text with its NUL.
    if (moving) std::memcpy(m_block, m_buffer, m_length + 1);
}

void MessageBuilder::Append(const char* text, uint32_t width) {
    uint32_t length = uint32_t(std::strlen(text));
    uint32_t padding = width > length ? width - length : 0;
    // Keeps the total, plus the NUL that Reserve adds, from wrapping around 32 bits.
    if (length + padding > UINT32_MAX - 1 - m_length) ThrowTCerror(kMessageOutOfMemory);
    uint32_t total = m_length + length + padding;
    Reserve(total);
    char* out = m_block ? m_block : m_buffer;
    std::memcpy(out + m_length, text, length);
    std::memset(out + m_length + length, ' ', padding);
    out[total] = '\0';
    m_length = total;
}

void MessageBuilder::AppendNumber(int32_t value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%ld", long(value));
    Append(digits);
}
