/*
 * Converts text between UTF-8 and Windows-1251 by way of UTF-16. Towards Windows-1251, both
 * overloads share Convert and differ only in how they report a refusal: one returns false with an
 * empty result, the other throws with the reason.
 */
#include "TextCodec.h"
#include <windows.h>
#include <stdexcept>

namespace TextCodec {

namespace {

enum class Refusal { kNone, kNotUtf8, kBeyondCp1251 };

// Both directions go through UTF-16; no best-fit mapping, so a lossy character refuses.
Refusal Convert(const std::string& utf8, std::string& cp1251) {
    // The output is cleared before the input is read, so the two must be different strings.
    cp1251.clear();
    if (utf8.empty()) return Refusal::kNone;
    // The first call only measures and validates; bad UTF-8 gives 0 here, so the second call needs
    // no flag.
    const int wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), nullptr, 0);
    if (wide <= 0) return Refusal::kNotUtf8;
    std::wstring w(wide, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), &w[0], wide);
    BOOL lossy = FALSE;
    const int bytes = WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, w.data(), wide, nullptr, 0, nullptr, &lossy);
    // lossy is set when a character would become the default one, so nothing is silently turned
    // into a question mark.
    if (bytes <= 0 || lossy) return Refusal::kBeyondCp1251;
    cp1251.assign(bytes, '\0');
    WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, w.data(), wide, &cp1251[0], bytes, nullptr, nullptr);
    return Refusal::kNone;
}

}  // namespace

std::string Cp1251ToUtf8(const std::string& text) {
    // The system call fails on a length of 0, so empty text returns early.
    if (text.empty()) return text;
    const int wide = MultiByteToWideChar(1251, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring w(wide, L'\0');
    MultiByteToWideChar(1251, 0, text.data(), int(text.size()), &w[0], wide);
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
    std::string out(bytes, '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, &out[0], bytes, nullptr, nullptr);
    return out;
}

bool Utf8ToCp1251(const std::string& utf8, std::string& cp1251) {
    if (Convert(utf8, cp1251) == Refusal::kNone) return true;
    cp1251.clear();
    return false;
}

std::string Utf8ToCp1251(const std::string& utf8) {
    std::string out;
    switch (Convert(utf8, out)) {
    case Refusal::kNone: return out;
    case Refusal::kNotUtf8: throw std::invalid_argument("\"" + utf8 + "\" is not UTF-8");
    case Refusal::kBeyondCp1251: break;
    }
    throw std::invalid_argument("\"" + utf8 + "\" has characters beyond Windows-1251");
}

}  // namespace TextCodec
