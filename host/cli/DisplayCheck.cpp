/*
 * Decides whether a dialog would be visible, from general to specific: the window station first,
 * then, only where ntdll reveals Wine, the graphics driver registered for the desktop's display
 * device. The first test that fails puts its reason in `why`, which stays untouched when the
 * answer is true.
 */
#include "cli/DisplayCheck.h"
#include <windows.h>

namespace host {

namespace {

// The graphics driver Wine loaded for this desktop ("null", "winex11.drv", ...), or "" when this
// is no Wine desktop.
std::wstring WineGraphicsDriver() {
    const HWND desktop = GetDesktopWindow();
    // The property carries a global atom, not a pointer. Without the property this is 0 and the
    // driver name comes back empty.
    const ATOM guid = ATOM(reinterpret_cast<UINT_PTR>(GetPropW(desktop, L"__wine_display_device_guid")));
    wchar_t name[64] = {};
    if (!guid || !GlobalGetAtomNameW(guid, name, 64)) return std::wstring();
    const std::wstring key = std::wstring(L"System\\CurrentControlSet\\Control\\Video\\{") + name + L"}\\0000";
    wchar_t driver[MAX_PATH] = {};
    DWORD bytes = sizeof driver - sizeof(wchar_t);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), L"GraphicsDriver", RRF_RT_REG_SZ, nullptr, driver, &bytes) !=
        ERROR_SUCCESS)
        return std::wstring();
    return driver;
}

bool IsWine() {
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

}  // namespace

bool DialogsCanBeShown(std::string& why) {
    USEROBJECTFLAGS flags = {};
    // A query that fails doesn't count as a hidden station; the Wine checks below still decide.
    if (GetUserObjectInformationW(GetProcessWindowStation(), UOI_FLAGS, &flags, sizeof flags, nullptr) &&
        !(flags.dwFlags & WSF_VISIBLE)) {
        why = "this process's window station is not interactive";
        return false;
    }
    if (!IsWine()) return true;
    const std::wstring driver = WineGraphicsDriver();
    if (driver.empty()) {
        why = "Wine could load no graphics driver here (the X11 driver needs DISPLAY to name a running X server)";
        return false;
    }
    if (_wcsicmp(driver.c_str(), L"null") == 0) {
        why = "the graphics driver here is Wine's null driver, which shows no window";
        return false;
    }
    return true;
}

}  // namespace host
