// Export macro and fixed-width types of the host root library stand-in (NyRoot.dll).
#pragma once
#include <cstdint>

#if !defined(_WIN32)
#define NYROOT_API  // the native fuzz build links the library's logic statically
#elif defined(NYROOT_BUILD)
#define NYROOT_API __declspec(dllexport)
#else
#define NYROOT_API __declspec(dllimport)
#endif

namespace Ny {
using Int16 = int16_t;
using Int32 = int32_t;
using UInt16 = uint16_t;
using UInt32 = uint32_t;
}  // namespace Ny
