// Ny::VAArray<T>: the host's growable array, indexed from 1. Storage comes from bmManager in
// steps of `step` elements. While locked (lock count > 0) the array refuses changes of its
// size with Ny::VAException (kErrArrayLocked); an index outside 1..count raises
// Ny::VAIllegalIndexException (kErrInvalidArgument); no memory raises Ny::VAException
// (kErrOutOfMemory). Elements are copied as bytes, so T must be trivially copyable.
#pragma once
#include <type_traits>
#include "NyExceptions.h"

namespace Ny {

class NYROOT_API VAArrayBase {
public:
    using RawCompare = int (*)(const void* a, const void* b, void* context);

    VAArrayBase(UInt32 elementSize, UInt32 step);
    ~VAArrayBase();
    VAArrayBase(const VAArrayBase&) = delete;
    VAArrayBase& operator=(const VAArrayBase&) = delete;

    Int32 GetCount() const { return m_count; }
    UInt32 GetElementSize() const { return m_elementSize; }
    Int32 GetLockCount() const { return m_locks; }
    void Lock() { ++m_locks; }
    void Unlock();
    void DeleteAll();

protected:
    void* RawAt(Int32 index) const;
    void RawAppend(const void* element);
    void RawInsert(Int32 index, const void* element);
    void RawDelete(Int32 index);
    // Stable sort; the comparator answers -1, 0 or +1.
    void RawSort(RawCompare compare, void* context);

private:
    void RefuseIfLocked() const;
    void Reserve(Int32 count);

    UInt32 m_elementSize;
    UInt32 m_step;
    Int32 m_count = 0;
    Int32 m_capacity = 0;
    Int32 m_locks = 0;
    char* m_data = nullptr;
};

template <class T>
class VAArray : public VAArrayBase {
    static_assert(std::is_trivially_copyable<T>::value, "VAArray elements are copied as bytes");

public:
    explicit VAArray(UInt32 step = 10) : VAArrayBase(sizeof(T), step) {}
    VAArray(UInt32 elementSize, UInt32 step) : VAArrayBase(elementSize, step) {
        if (elementSize < sizeof(T)) throw IllegalArgumentException();
    }

    T& operator[](Int32 index) { return *static_cast<T*>(RawAt(index)); }
    const T& operator[](Int32 index) const { return *static_cast<const T*>(RawAt(index)); }
    void Append(const T& element) { RawAppend(&element); }
    void Insert(Int32 index, const T& element) { RawInsert(index, &element); }
    void Delete(Int32 index) { RawDelete(index); }

    // compare(a, b) answers -1, 0 or +1; any callable taking two const T&.
    template <class Compare>
    void Sort(Compare compare) {
        RawSort([](const void* a, const void* b, void* c) -> int {
            return (*static_cast<Compare*>(c))(*static_cast<const T*>(a), *static_cast<const T*>(b));
        }, &compare);
    }
};

}  // namespace Ny
