/*
 * Writes a shortcut file by giving the shell's link object its target and saving it through the
 * object's IPersistFile interface.
 */
#include "ShellShortcut.h"
#include <objbase.h>
#include <shlobj.h>

bool MakeShortcut(const std::string& link, const std::string& target) {
    IShellLinkA* pLink = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, (void**)&pLink)))
        return false;
    IPersistFile* pFile = nullptr;
    bool ok = SUCCEEDED(pLink->SetPath(target.c_str())) &&
              SUCCEEDED(pLink->QueryInterface(IID_IPersistFile, (void**)&pFile));
    // Still null if SetPath failed, as the interface is then never asked for.
    if (pFile) {
        wchar_t wide[MAX_PATH];
        MultiByteToWideChar(CP_ACP, 0, link.c_str(), -1, wide, MAX_PATH);
        ok = ok && SUCCEEDED(pFile->Save(wide, TRUE));
        pFile->Release();
    }
    pLink->Release();
    return ok;
}
