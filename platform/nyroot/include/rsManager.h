// The host's resource manager: one process-wide current resource module, and string-list
// look-ups in it. A module makes itself current around its own look-ups and restores the
// previous module afterwards.
#pragma once
#ifdef _WIN32
#include <windows.h>
#else
struct HINSTANCE__;  // the native fuzz build serves look-ups from a table of its own
using HMODULE = HINSTANCE__*;
#endif
#include "NyRootApi.h"

class NYROOT_API rsManager {
public:
    enum : Ny::Int16 { kStringList = 0, kFormatList = 1 };  // STRS, STRF
    enum : Ny::Int16 { kAnyLanguage = -2 };
    // LoadIndexedString writes at most this many bytes: 255 characters and the NUL.
    enum : Ny::UInt32 { kMaxIndexedString = 256 };

    static void OpenResourceModule(HMODULE module);
    static void CloseResourceModule(HMODULE module);
    static HMODULE GetCurrentResourceModule();
    static HMODULE SetCurrentResourceModule(HMODULE module);  // returns the previous one

    // Copies item `item` (from 1) of list `list` of the current module into buffer, cut to
    // kMaxIndexedString - 1 bytes. A missing list or item leaves the empty text and returns 0;
    // otherwise 1. `language` is taken as given by the callers (-2) and not examined.
    static Ny::UInt16 LoadIndexedString(char* buffer, Ny::Int16 list, Ny::Int16 item,
                                        Ny::Int16 language, Ny::Int16 kind);

    static bool IsOpen(HMODULE module);  // for tests: registered and not yet closed
};
