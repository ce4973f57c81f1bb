// A growable array in a block of the host's memory manager. It grows to exactly the size
// asked for, zero-fills new elements, and throws TCerror 2002 when the block can't grow. The
// block is released with the array unless it was handed on with Release.
#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>
#include "AddOnMessages.h"
#include "bmManager.h"

template <class T>
class BlockArray {
    static_assert(std::is_trivially_copyable<T>::value, "elements are moved as bytes");

public:
    BlockArray() = default;
    ~BlockArray() { bmManager::Free(&m_data); }
    BlockArray(const BlockArray&) = delete;
    BlockArray& operator=(const BlockArray&) = delete;

    uint32_t Count() const { return m_count; }
    T& operator[](uint32_t i) { return m_data[i]; }
    const T& operator[](uint32_t i) const { return m_data[i]; }
    const T* Data() const { return m_data; }

    void Resize(uint32_t count) {
        if (count == 0) {
            bmManager::Free(&m_data);
            m_count = 0;
            return;
        }
        if (count > UINT32_MAX / sizeof(T) || !bmManager::ResizeBlock(reinterpret_cast<void**>(&m_data), count * sizeof(T)))
            ThrowTCerror(kMessageOutOfMemory);
        if (count > m_count) std::memset(m_data + m_count, 0, (count - m_count) * sizeof(T));
        m_count = count;
    }
    void Append(const T& value) {
        Resize(m_count + 1);
        m_data[m_count - 1] = value;
    }
    // Hands the block to a new owner (who releases it); the array is empty afterwards.
    void* Release() {
        void* block = m_data;
        m_data = nullptr;
        m_count = 0;
        return block;
    }

private:
    T* m_data = nullptr;
    uint32_t m_count = 0;
};
