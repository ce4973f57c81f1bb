/*
 * Builds a one-line UTF-8 message from a Windows error number: the system's UTF-16 text is
 * fetched, converted, trimmed of its line end and given the insert.
 */
#include "SystemError.h"

std::string SystemErrorText(DWORD code, const std::string& insert) {
    wchar_t* text = nullptr;
    // No arguments are passed, so IGNORE_INSERTS leaves "%1" in the text for the replacement
    // below. The system allocates the buffer, hence LocalFree.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message;
    if (length > 0) {
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, int(length), nullptr, 0, nullptr, nullptr);
        message.assign(bytes, '\0');
        WideCharToMultiByte(CP_UTF8, 0, text, int(length), &message[0], bytes, nullptr, nullptr);
    }
    if (text) LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    const size_t at = message.find("%1");
    if (at != std::string::npos) message.replace(at, 2, insert.empty() ? "the file" : insert);
    std::string result = "error " + std::to_string(code);
    // A number without a system text gives just "error 193".
    return message.empty() ? result : result + ": " + message;
}
