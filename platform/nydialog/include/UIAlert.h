// Alerts of the host dialog library: from a module's NALR resource by identifier, and from
// texts. Both are shown as system message windows and answer the number of the button chosen
// (1 to 3), or 0 when nothing could be shown.
//
// NALR record: a 32-bit byte count of what follows, the 16-bit mark 0xFEFF, then
// NUL-terminated Windows-1251 texts: title, message, an empty text, buttons 1 to 3 (a missing
// or empty button is not shown; no button at all gives one "OK"). In the message each "%s"
// takes the next parameter (a missing one gives ""); "%%" is a percent sign.
//
// For tests and the host stand-in, AlertTestDriver records alerts and answers them instead
// of showing them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "NyDialogApi.h"

namespace UI {

enum AlertKind : int32_t {
    kAlertNote = 0,      // information
    kAlertStop = -1,     // error
    kAlertCaution = -2,  // warning
};

// Alert `id` of the current resource module (rsManager), its kind a caution. 0 when the
// module has no such alert.
NYDIALOG_API int32_t DisplayAlert(int16_t id, const char* param1 = nullptr, const char* param2 = nullptr,
                                  const char* param3 = nullptr);

// Alert from texts; null or empty buttons are not shown (none at all gives "OK").
NYDIALOG_API int32_t DisplayAlertFromTexts(int32_t kind, const char* title, const char* message,
                                           const char* button1, const char* button2 = nullptr,
                                           const char* button3 = nullptr);

struct RecordedAlert {
    int32_t id;    // the NALR identifier, 0 for an alert from texts
    int32_t kind;
    std::string title, message;  // Windows-1251, parameters filled in
    std::vector<std::string> buttons;
};

// Told of every alert once it has been answered, shown or recorded alike (one observer at a
// time; null removes it): the host notes what a command told its user.
using AlertObserver = void (*)(const RecordedAlert& alert, int32_t answer, void* context);
NYDIALOG_API void SetAlertObserver(AlertObserver observer, void* context);

class NYDIALOG_API AlertTestDriver {
public:
    // From now on alerts are recorded, not shown, and answered with `answers` in turn; once
    // they run out every further alert gets `defaultAnswer` (clamped to its buttons).
    static void Start(const std::vector<int32_t>& answers = {}, int32_t defaultAnswer = 1);
    static void Stop();  // alerts are shown again; the record is kept until the next Start
    static bool IsActive();
    static const std::vector<RecordedAlert>& Alerts();
};

}  // namespace UI
