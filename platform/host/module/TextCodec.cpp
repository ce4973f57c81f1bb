/*
 * Converts text between Windows-1251 and UTF-8 by way of UTF-16, calling the system once to
 * measure and once to fill. Empty text returns at once, because the system functions report a
 * length of 0 as an error. Only the way to Windows-1251 can lose characters, so it is the one that
 * checks its input and throws.
 */
#include "module/TextCodec.h"
#include <windows.h>
#include <stdexcept>

namespace host {

std::string Cp1251ToUtf8(const std::string& text) {
    if (text.empty()) return text;
    int wide = MultiByteToWideChar(1251, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring w(wide, L'\0');
    MultiByteToWideChar(1251, 0, text.data(), static_cast<int>(text.size()), &w[0], wide);
    int utf8 = WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
    std::string out(utf8, '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, &out[0], utf8, nullptr, nullptr);
    return out;
}

std::string Utf8ToCp1251(const std::string& text) {
    if (text.empty()) return text;
    const int wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), nullptr, 0);
    if (wide <= 0) throw std::invalid_argument("\"" + text + "\" is not UTF-8");
    std::wstring w(wide, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), &w[0], wide);
    BOOL lossy = FALSE;
    // Without WC_NO_BEST_FIT_CHARS the system could put in a similar-looking character without
    // setting lossy, and the changed text would pass.
    const int narrow = WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, w.data(), wide, nullptr, 0, nullptr, &lossy);
    if (narrow <= 0 || lossy) throw std::invalid_argument("\"" + text + "\" has characters beyond Windows-1251");
    std::string out(narrow, '\0');
    WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, w.data(), wide, &out[0], narrow, nullptr, nullptr);
    return out;
}

}  // namespace host
