// The few Win32 names the spooler's seam headers use, for the spool engine's native fuzz
// build (only that target has this folder on its include path).
#pragma once
#include <cstdint>

typedef void* HANDLE;
typedef uint32_t DWORD;
typedef unsigned int UINT;
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))
#define INFINITE 0xFFFFFFFFu
#define WM_APP 0x8000u
