// The text conversions of the colour file writer, through the system's code pages.
#include <windows.h>
#include "PalWriter.h"

namespace PalWriter {

bool Utf8ToCp1251(const std::string& utf8, std::string& cp1251) {
    cp1251.clear();
    // The conversion calls report a zero length as a failure, so empty text is answered here as a
    // success.
    if (utf8.empty()) return true;
    // The flag makes malformed UTF-8 fail in this measuring call, so the second call, on the same
    // bytes, can do without it.
    const int wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), nullptr, 0);
    if (wide <= 0) return false;
    std::wstring w(wide, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), &w[0], wide);
    BOOL lossy = FALSE;
    // Without best fit, a character missing from the code page sets `lossy` instead of turning
    // into a look-alike. The output is filled only after this test, so a refusal leaves it empty.
    const int bytes = WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, w.data(), wide, nullptr, 0, nullptr, &lossy);
    if (bytes <= 0 || lossy) return false;
    cp1251.assign(bytes, '\0');
    WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, w.data(), wide, &cp1251[0], bytes, nullptr, nullptr);
    return true;
}

std::string Cp1251ToUtf8(const std::string& cp1251) {
    if (cp1251.empty()) return std::string();
    // Lengths are passed explicitly, so no terminator is counted or stored.
    const int wide = MultiByteToWideChar(1251, 0, cp1251.data(), int(cp1251.size()), nullptr, 0);
    std::wstring w(wide, L'\0');
    MultiByteToWideChar(1251, 0, cp1251.data(), int(cp1251.size()), &w[0], wide);
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
    std::string utf8(bytes, '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, &utf8[0], bytes, nullptr, nullptr);
    return utf8;
}

}  // namespace PalWriter
