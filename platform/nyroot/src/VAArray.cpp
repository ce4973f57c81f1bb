/*
 * Keeps elements as raw bytes in one bmManager block and does for VAArrayBase what the typed
 * template only casts around. Appending is an insert at count + 1, and growth goes through
 * Reserve. Changes of size check the lock first, so a locked array reports the lock even when the
 * index is bad too.
 */
#include "VAArray.h"
#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>
#include "bmManager.h"

namespace Ny {

// A step of 0 becomes 1, since Reserve divides by it.
VAArrayBase::VAArrayBase(UInt32 elementSize, UInt32 step)
    : m_elementSize(elementSize), m_step(step ? step : 1) {
    if (elementSize == 0) throw IllegalArgumentException();
}

VAArrayBase::~VAArrayBase() { bmManager::Free(&m_data); }

void VAArrayBase::Unlock() {
    if (m_locks > 0) --m_locks;
}

void VAArrayBase::RefuseIfLocked() const {
    if (m_locks > 0) throw VAException(kErrArrayLocked, "The array is locked.");
}

void VAArrayBase::DeleteAll() {
    RefuseIfLocked();
    // The block and its capacity stay for reuse until the destructor frees them.
    m_count = 0;
}

void VAArrayBase::Reserve(Int32 count) {
    if (count <= m_capacity) return;
    // Rounds up to whole steps, in 64 bits so that the products cannot wrap: count 11 with step 10
    // gives (11 + 9) / 10 * 10 = 20.
    uint64_t capacity = (static_cast<uint64_t>(count) + m_step - 1) / m_step * m_step;
    uint64_t bytes = capacity * m_elementSize;
    // Resizing works on a copy of the pointer, so a refusal leaves the array as it was.
    void* data = m_data;
    if (capacity > 0x7FFFFFFF || bytes > 0x7FFFFFFF || !bmManager::ResizeBlock(&data, static_cast<UInt32>(bytes)))
        throw VAException(kErrOutOfMemory, "Not enough memory for the array.");
    m_data = static_cast<char*>(data);
    m_capacity = static_cast<Int32>(capacity);
}

void* VAArrayBase::RawAt(Int32 index) const {
    if (index < 1 || index > m_count) throw VAIllegalIndexException();
    return m_data + static_cast<size_t>(index - 1) * m_elementSize;
}

void VAArrayBase::RawAppend(const void* element) { RawInsert(m_count + 1, element); }

void VAArrayBase::RawInsert(Int32 index, const void* element) {
    RefuseIfLocked();
    if (index < 1 || index > m_count + 1) throw VAIllegalIndexException();
    Reserve(m_count + 1);
    char* at = m_data + static_cast<size_t>(index - 1) * m_elementSize;
    // Opens a gap by moving the tail up. With 3 elements, an insert at 2 moves 3 - 2 + 1 = 2 of
    // them; an append moves none.
    std::memmove(at + m_elementSize, at, static_cast<size_t>(m_count - index + 1) * m_elementSize);
    std::memcpy(at, element, m_elementSize);
    ++m_count;
}

void VAArrayBase::RawDelete(Int32 index) {
    RefuseIfLocked();
    char* at = static_cast<char*>(RawAt(index));
    std::memmove(at, at + m_elementSize, static_cast<size_t>(m_count - index) * m_elementSize);
    --m_count;
}

void VAArrayBase::RawSort(RawCompare compare, void* context) {
    if (m_count < 2) return;
    // Sorts positions instead of elements, because the element size is known only at run time. The
    // array's own bytes are overwritten only at the end, so an exception before that leaves the
    // old order.
    std::vector<Int32> order(m_count);
    std::iota(order.begin(), order.end(), 0);
    auto element = [this](Int32 i) { return m_data + static_cast<size_t>(i) * m_elementSize; };
    std::stable_sort(order.begin(), order.end(), [&](Int32 a, Int32 b) {
        return compare(element(a), element(b), context) < 0;
    });
    std::vector<char> sorted(static_cast<size_t>(m_count) * m_elementSize);
    for (Int32 i = 0; i < m_count; ++i)
        std::memcpy(&sorted[static_cast<size_t>(i) * m_elementSize], element(order[i]), m_elementSize);
    std::memcpy(m_data, sorted.data(), sorted.size());
}

}  // namespace Ny
