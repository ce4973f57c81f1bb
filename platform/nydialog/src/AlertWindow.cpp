// Alert windows: the system message box with the alert's own button texts, which a CBT hook
// writes into the box's buttons once the box exists.
#include "AlertWindow.h"
#include <windows.h>

namespace UI {

namespace {

const int kButtonIds[3][3] = {{IDOK}, {IDYES, IDNO}, {IDYES, IDNO, IDCANCEL}};
const UINT kButtonStyles[3] = {MB_OK, MB_YESNO, MB_YESNOCANCEL};

thread_local const AlertTexts* labelling = nullptr;
AlertObserver observer = nullptr;
void* observerContext = nullptr;
thread_local HHOOK hook = nullptr;

LRESULT CALLBACK OnCbt(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && labelling) {
        HWND box = reinterpret_cast<HWND>(wParam);
        size_t count = labelling->buttons.size();
        for (size_t i = 0; i < count; ++i)
            SetDlgItemTextA(box, kButtonIds[count - 1][i], labelling->buttons[i].c_str());
        labelling = nullptr;  // only the first activation is ours
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

UINT IconStyle(int32_t kind) {
    if (kind == kAlertStop) return MB_ICONERROR;
    if (kind == kAlertCaution) return MB_ICONWARNING;
    return MB_ICONINFORMATION;
}

int32_t ShowAlertWindow(const AlertTexts& alert) {
    size_t count = alert.buttons.size();
    labelling = &alert;
    hook = SetWindowsHookExA(WH_CBT, OnCbt, nullptr, GetCurrentThreadId());
    int result = MessageBoxA(GetActiveWindow(), alert.message.c_str(), alert.title.c_str(),
                             kButtonStyles[count - 1] | IconStyle(alert.kind) | MB_TASKMODAL);
    if (hook) UnhookWindowsHookEx(hook);
    hook = nullptr;
    labelling = nullptr;
    for (size_t i = 0; i < count; ++i)
        if (kButtonIds[count - 1][i] == result) return int32_t(i + 1);
    return result == 0 ? 0 : int32_t(count);  // closed otherwise: the last button
}

}  // namespace

int32_t ShowOrRecordAlert(AlertTexts alert) {
    if (alert.buttons.empty()) alert.buttons.push_back("OK");
    if (alert.buttons.size() > 3) alert.buttons.resize(3);
    const int32_t answer = AlertTestDriver::IsActive() ? RecordAlert(alert) : ShowAlertWindow(alert);
    if (observer) observer(alert, answer, observerContext);
    return answer;
}

void SetAlertObserver(AlertObserver newObserver, void* context) {
    observer = newObserver;
    observerContext = context;
}

}  // namespace UI
