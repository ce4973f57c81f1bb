// The Microsoft runtime's bounded formatting for the native fuzz build, forced into the
// scene text code: the same contract (no terminator when the text fills the buffer, -1 when
// it does not fit); the digits are the C library's.
#pragma once
#include <cstdarg>
#include <cstddef>

extern "C" int _vsnprintf(char* buffer, size_t count, const char* format, va_list args);
