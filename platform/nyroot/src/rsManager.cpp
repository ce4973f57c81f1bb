// String lists are PE resources of type "STRS" / "STRF" (language 1033): a 32-bit little-endian
// byte count, then that many bytes of NUL-terminated strings, numbered from 1.
#include "rsManager.h"
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The module that LoadIndexedString searches; null makes each look-up give the empty text.
HMODULE g_current = nullptr;
// Registered modules, each at most once. Look-ups do not consult this list.
std::vector<HMODULE> g_open;

// The list's bytes, or an empty range when the module has no such list.
bool FindList(HMODULE module, const char* type, Ny::Int16 list, const char** data, Ny::UInt32* size) {
    if (!module) return false;
    HRSRC res = FindResourceA(module, MAKEINTRESOURCEA(static_cast<Ny::UInt16>(list)), type);
    if (!res) return false;
    HGLOBAL loaded = LoadResource(module, res);
    const char* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    Ny::UInt32 resSize = SizeofResource(module, res);
    // The 4-byte count must be there before it can be read.
    if (!bytes || resSize < 4) return false;
    Ny::UInt32 count;
    // Copied out instead of read through a cast pointer, which would assume alignment. The count
    // is then capped at the bytes that follow it, so a list never reaches past its resource.
    std::memcpy(&count, bytes, 4);
    *data = bytes + 4;
    *size = std::min(count, resSize - 4);
    return true;
}

}  // namespace

void rsManager::OpenResourceModule(HMODULE module) {
    // Null and modules already registered are ignored, so opening twice still needs only one
    // close.
    if (module && !IsOpen(module)) g_open.push_back(module);
}

void rsManager::CloseResourceModule(HMODULE module) {
    g_open.erase(std::remove(g_open.begin(), g_open.end(), module), g_open.end());
    // A closed module must not stay current, or later look-ups would search a module its owner may
    // already have unloaded.
    if (g_current == module) g_current = nullptr;
}

bool rsManager::IsOpen(HMODULE module) {
    return std::find(g_open.begin(), g_open.end(), module) != g_open.end();
}

HMODULE rsManager::GetCurrentResourceModule() { return g_current; }

// Swaps without checking for registration. The caller keeps the returned value and passes it back
// here to restore the earlier module.
HMODULE rsManager::SetCurrentResourceModule(HMODULE module) {
    HMODULE previous = g_current;
    g_current = module;
    return previous;
}

Ny::UInt16 rsManager::LoadIndexedString(char* buffer, Ny::Int16 list, Ny::Int16 item, Ny::Int16,
                                        Ny::Int16 kind) {
    if (!buffer) return 0;
    // Emptied first, so each failure below leaves a terminated empty text.
    buffer[0] = 0;
    const char* data;
    Ny::UInt32 size;
    if (item < 1 || !FindList(g_current, kind == kFormatList ? "STRF" : "STRS", list, &data, &size))
        return 0;
    const char* end = data + size;
    // Strings have no index, so the walk counts them from the start: for item 3 it skips two
    // NUL-terminated strings. Running out of bytes first means the item does not exist.
    for (Ny::Int16 n = 1; data < end; ++n) {
        const char* nul = static_cast<const char*>(std::memchr(data, 0, end - data));
        // A last string with no NUL ends where the list ends.
        const char* stop = nul ? nul : end;
        if (n == item) {
            // An item of 300 bytes is cut to 255, leaving the 256th byte of the buffer for the
            // NUL.
            Ny::UInt32 length = std::min<Ny::UInt32>(stop - data, kMaxIndexedString - 1);
            std::memcpy(buffer, data, length);
            buffer[length] = 0;
            return 1;
        }
        data = stop + 1;
    }
    return 0;
}
