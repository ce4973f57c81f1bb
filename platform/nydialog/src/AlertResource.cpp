// Alerts from NALR resources of the current resource module.
#include <windows.h>
#include <cstring>
#include <string>
#include <vector>
#include "AlertWindow.h"
#include "UIAlert.h"
#include "rsManager.h"

namespace UI {

namespace {

enum : uint16_t { kAlertMark = 0xFEFF };

// Title, message, the empty text and up to three buttons, or false when the record is damaged.
bool ReadAlertRecord(const uint8_t* bytes, uint32_t size, std::vector<std::string>& texts) {
    uint32_t count;
    uint16_t mark;
    // The count and the mark take six bytes. This test also keeps size - 4 below from wrapping
    // round.
    if (size < 6) return false;
    std::memcpy(&count, bytes, 4);
    std::memcpy(&mark, bytes + 4, 2);
    // The count includes the mark but not its own four bytes, so a 20-byte resource may state at
    // most 16. A smaller count is accepted and the bytes after it are ignored.
    if (mark != kAlertMark || count < 2 || count > size - 4) return false;
    const char* at = reinterpret_cast<const char*>(bytes + 6);
    const char* end = reinterpret_cast<const char*>(bytes + 4 + count);
    // Six texts are the title, the message, the empty text and three buttons; further ones are not
    // read.
    while (at < end && texts.size() < 6) {
        const char* stop = static_cast<const char*>(std::memchr(at, '\0', size_t(end - at)));
        if (!stop) stop = end;  // an unterminated last text ends with the record
        texts.emplace_back(at, size_t(stop - at));
        at = stop + 1;
    }
    // Buttons may be missing, since ShowOrRecordAlert adds "OK" when there are none.
    return texts.size() >= 2;
}

// The message with each "%s" replaced by the next parameter and "%%" by "%".
std::string FillParameters(const std::string& message, const char* const* params, int count) {
    std::string out;
    int next = 0;
    for (size_t i = 0; i < message.size(); ++i) {
        if (message[i] == '%' && i + 1 < message.size() && message[i + 1] == 's') {
            // A null parameter still uses up its place: "%s-%s-%s" with "a", null and "b" gives
            // "a--b". Inserted text is not scanned again, so a "%s" inside a parameter stays as it
            // is.
            if (next < count && params[next]) out += params[next];
            ++next;
            ++i;
        } else if (message[i] == '%' && i + 1 < message.size() && message[i + 1] == '%') {
            out += '%';
            ++i;
        } else {
            // A percent sign before any other character, or at the end as in "50%", is copied
            // unchanged.
            out += message[i];
        }
    }
    return out;
}

}  // namespace

int32_t DisplayAlert(int16_t id, const char* param1, const char* param2, const char* param3) {
    HMODULE module = rsManager::GetCurrentResourceModule();
    if (!module || id == 0) return 0;
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(uint16_t(id)), "NALR");
    HGLOBAL data = found ? LoadResource(module, found) : nullptr;
    const auto* bytes = static_cast<const uint8_t*>(data ? LockResource(data) : nullptr);
    std::vector<std::string> texts;
    if (!bytes || !ReadAlertRecord(bytes, SizeofResource(module, found), texts)) return 0;

    const char* params[] = {param1, param2, param3};
    AlertTexts alert;
    alert.id = id;
    alert.kind = kAlertCaution;
    alert.title = texts[0];
    alert.message = FillParameters(texts[1], params, 3);
    // Index 2 is the empty text, so buttons start at 3. Empty ones are dropped and the rest move
    // up: with "Yes", "" and "No", choosing "No" answers 2.
    for (size_t i = 3; i < texts.size(); ++i)
        if (!texts[i].empty()) alert.buttons.push_back(texts[i]);
    return ShowOrRecordAlert(alert);
}

int32_t DisplayAlertFromTexts(int32_t kind, const char* title, const char* message,
                              const char* button1, const char* button2, const char* button3) {
    AlertTexts alert;
    alert.id = 0;
    alert.kind = kind;
    alert.title = title ? title : "";
    alert.message = message ? message : "";
    // Null and empty buttons close up here too, so the answer counts only the buttons kept.
    for (const char* button : {button1, button2, button3})
        if (button && *button) alert.buttons.push_back(button);
    return ShowOrRecordAlert(alert);
}

}  // namespace UI
