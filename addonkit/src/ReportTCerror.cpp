// The warning that shows a TCerror, composed from the message lists.
#include <cstdio>
#include <cstring>
#include "AddOnFrame.h"
#include "AddOnMessages.h"
#include "MessageBuilder.h"
#include "UIAlert.h"

namespace {

// Turns a TCerror into at most one warning on screen. ReportTCerror sorts by code: zero shows
// nothing, 30000 and above asks for an alert of that number, smaller positive codes take a listed
// message, and negative codes go through ComposeHostFailureText. That function appends one part
// after another to a MessageBuilder, skipping parts whose field is zero or out of range and using
// a fallback label where a text is missing.
enum : int16_t {
    kLabelUnknownProblem = 1, kLabelUnknownError = 2, kLabelUnknownGroup = 3, kLabelUnknownType = 4,
    kLabelIndex = 5, kLabelName = 6,
    kFrameErrorNumber = 7, kFrameDetailsPrefix = 8,
};
enum : int32_t { kHostResultTexts = 1200, kGroupNames = 1006, kLastListedValue = 49, kNoInternalCodeText = 36 };

// The message text of `code`, or the fallback label when the list has none.
const char* TextOr(int32_t code, int16_t fallback) {
    const char* text = MessageText(code);
    return *text ? text : LookupString(kLabelList, fallback);
}

// Zero means "leave this part out" to the callers. The upper limit keeps items inside their own
// group: group 1 with item 50 would give (1 + 24) * 50 + 50 = 1300, which is group 2 with item 0.
int32_t Listed(int32_t value) { return value < 0 || value > kLastListedValue ? 0 : value; }

void ShowAlertOrNumber(int16_t id) {
    int32_t answer;
    {
        ModuleResourceScope scope;
        answer = UI::DisplayAlert(id);
    }
    // A zero answer means no alert came up, so the number itself is shown.
    if (answer != 0) return;
    char text[kRingBufferSize];
    std::snprintf(text, sizeof text, LookupString(kFrameTextList, kFrameErrorNumber), int(id));
    ShowWarning(text);
}

}  // namespace

void ComposeHostFailureText(const TCerror& error, MessageBuilder& text) {
    // Negative codes count upwards from 1050: -1 reads text 1051, -51 reads 1101.
    int32_t code = 1050 - int32_t(error.code);
    // This must come before Listed: the code is negative as a signed number and would be folded to
    // 0, losing its text 1236 (36 + 1200).
    int32_t host = error.hostResult == int32_t(kErrNoInternalCode) ? kNoInternalCodeText : error.hostResult;
    host = Listed(host);
    int32_t group = Listed(error.group), item = Listed(error.item);

    text.Append(LookupString(kFrameTextList, kFrameDetailsPrefix));
    text.Append(TextOr(code, kLabelUnknownProblem));
    if (host != 0) {
        text.Append(": ");
        text.Append(TextOr(host + kHostResultTexts, kLabelUnknownError));
    }
    if (group != 0 && item != 0) {
        text.Append(" ");
        text.Append(TextOr(group + kGroupNames, kLabelUnknownGroup));
        text.Append(": ");
        text.Append(TextOr((group + 24) * 50 + item, kLabelUnknownType));
    }
    if (error.index != 0) {
        text.Append(" ");
        text.Append(LookupString(kLabelList, kLabelIndex));
        text.Append(": ");
        text.AppendNumber(error.index);
    }
    // The extra byte stays zero, so a name that fills its whole field still ends.
    char name[sizeof error.name + 1] = "";
    std::memcpy(name, error.name, sizeof error.name);  // never read past the field
    if (name[0] != '\0' && name[0] != '?') {
        text.Append(" ");
        text.Append(LookupString(kLabelList, kLabelName));
        text.Append(": ");
        text.Append(name);
    }
}

void ReportTCerror(const TCerror& error) {
    try {
        if (error.code == 0) return;
        if (error.code >= 30000) {
            ShowAlertOrNumber(error.code);
        } else if (error.code > 0) {
            ShowWarning(MessageText(error.code));
        } else {
            MessageBuilder text;
            ComposeHostFailureText(error, text);
            ShowWarning(text.Text());
        }
    } catch (...) {
        // a report that can't be made ends silently: nothing may reach the host
    }
}
