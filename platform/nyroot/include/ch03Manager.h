// The host's text functions over Windows-1251 text.
#pragma once
#include "NyRootApi.h"

class NYROOT_API ch03Manager {
public:
    enum : Ny::Int32 {
        kExact = 0,            // byte by byte, unsigned
        kIgnoreCase = 1,       // Latin and Cyrillic letters folded to lower case (Ё with Е kept apart)
    };
    // -1, 0 or +1: a before, equal to, or after b. Null counts as the empty text.
    static Ny::Int32 CompareStrings(const char* a, const char* b, Ny::Int32 option);
    // Copies at most size - 1 bytes and a NUL; size 0 writes nothing. Returns the bytes copied.
    static Ny::UInt32 CopyText(char* destination, const char* source, Ny::UInt32 size);
};
