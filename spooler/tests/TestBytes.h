// Test files whose bytes a text-minded link would spoil.
#pragma once
#include <cstddef>
#include <string>

// n bytes, reproducible from `seed`: random bytes with runs of NUL, 0xFF, CR, LF, ESC, ^D and ^Z.
std::string AwkwardBytes(size_t n, unsigned seed);
