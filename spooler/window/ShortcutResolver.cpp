// ResolveShortcutFile over IShellLink and IPersistFile.
#include "ShortcutResolver.h"
#include <objbase.h>
#include <shlobj.h>
#include <vector>

namespace {
std::wstring Wide(const std::string& text) {
    int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring wide(n, L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], n);
    wide.resize(n - 1);
    return wide;
}

// The target as the shortcut names it, whole: a buffer far larger than a path may be, so that
// a target the 260-character field would cut is seen and refused rather than cut.
int LinkTarget(IShellLinkA* pLink, std::string* pTarget) {
    std::vector<char> buffer(4 * MAX_PATH, '\0');
    if (FAILED(pLink->GetPath(buffer.data(), (int)buffer.size(), nullptr, SLGP_SHORTPATH))) return 0;
    buffer.back() = '\0';
    *pTarget = buffer.data();
    return pTarget->empty() ? 0 : 1;
}
}  // namespace

std::string ShortPathOf(const std::string& path) {
    char buffer[MAX_PATH] = "";
    DWORD n = GetShortPathNameA(path.c_str(), buffer, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::string(buffer, n) : path;
}

int ResolveShortcutFile(HWND hOwner, const std::string& path, int bNoUI, std::string* pTarget) {
    IShellLinkA* pLink = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                (void**)&pLink)))
        return 0;
    int ok = 0;
    IPersistFile* pFile = nullptr;
    if (SUCCEEDED(pLink->QueryInterface(IID_IPersistFile, (void**)&pFile))) {
        const std::wstring wide = Wide(path);
        const DWORD flags = SLR_ANY_MATCH | (bNoUI ? SLR_NO_UI | (1u << 16) : 0);  // NO_UI: 1 ms wait
        std::string target;
        if (!wide.empty() && SUCCEEDED(pFile->Load(wide.c_str(), STGM_READ)) &&
            pLink->Resolve(bNoUI ? nullptr : hOwner, flags) == S_OK && LinkTarget(pLink, &target) &&
            target.size() < MAX_PATH) {
            // The system may answer the long form: the short one of an existing target, or none.
            char shortPath[MAX_PATH] = "";
            DWORD n = GetShortPathNameA(target.c_str(), shortPath, MAX_PATH);
            if (n > 0 && n < MAX_PATH) {
                *pTarget = std::string(shortPath, n);
                ok = 1;
            }
        }
        pFile->Release();
    }
    pLink->Release();
    return ok;
}
