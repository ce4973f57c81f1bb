// The result codes of the engines' entries, apart from the module frame so that the engines'
// plain logic builds without the platform's headers.
#pragma once
#include <cstdint>

enum : int16_t { kEngineOk = 0, kEngineFailure = -1111 };
