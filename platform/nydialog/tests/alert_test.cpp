// Alerts: real message windows with the alert's own buttons, and the test driver.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <thread>
#include "UIAlert.h"
#include "rsManager.h"

namespace {

// Checks alerts in two ways. For a real message window the test thread blocks inside the alert
// call while a helper thread finds the window by title, copies its texts into a shared record and
// presses a button; joining the helper makes that record ready to read. Elsewhere a test driver
// answers from a script and keeps a record of each alert, so no window needs pressing.
struct Seen {
    std::string message, buttons[3];
};

// Waits for the alert window titled `title`, reads it and presses its button `press` (1..3).
void AnswerWindow(const char* title, int press, Seen& seen) {
    // Up to 500 tries 10 ms apart, about five seconds; if no window appears, `seen` stays empty.
    for (int i = 0; i < 500; ++i) {
        HWND box = FindWindowA(nullptr, title);
        if (!box) {
            Sleep(10);
            continue;
        }
        HWND child = nullptr;
        std::vector<HWND> buttons;
        char text[256];
        // One buffer serves both texts: the class name at its start, the caption from byte 128.
        // The message is told from the icon by its control id, 0xFFFF.
        while ((child = FindWindowExA(box, child, nullptr, nullptr))) {
            GetClassNameA(child, text, sizeof text);
            GetWindowTextA(child, text + 128, 128);
            if (lstrcmpiA(text, "Button") == 0) buttons.push_back(child);
            else if (GetDlgCtrlID(child) == 0xFFFF) seen.message = text + 128;
        }
        for (size_t b = 0; b < buttons.size() && b < 3; ++b) {
            GetWindowTextA(buttons[b], text, sizeof text);
            seen.buttons[b] = text;
        }
        // Posted, not sent, so this thread never waits on the window's handling of the press.
        // `press` counts from 1, so 2 takes buttons[1].
        if (press <= int(buttons.size())) PostMessageA(box, WM_COMMAND, GetDlgCtrlID(buttons[press - 1]), 0);
        return;
    }
}

TEST(Alert, ShowsAMessageWindowWithItsOwnButtons) {
    Seen seen;
    // Must start before the alert call, which returns only once a button is pressed.
    std::thread answer(AnswerWindow, "Alert window test", 2, std::ref(seen));
    int32_t chosen = UI::DisplayAlertFromTexts(UI::kAlertCaution, "Alert window test", "Import 51 colours?", "\xC4\xE0", "\xCD\xE5\xF2");
    answer.join();
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(seen.message, "Import 51 colours?");
    EXPECT_EQ(seen.buttons[0], "\xC4\xE0");  // "Да"
    EXPECT_EQ(seen.buttons[1], "\xCD\xE5\xF2");
}

TEST(Alert, DriverRecordsAndAnswersFromItsScript) {
    UI::AlertTestDriver::Start({2, 7}, 1);
    EXPECT_EQ(UI::DisplayAlertFromTexts(UI::kAlertNote, "T", "M", "A", "B"), 2);
    EXPECT_EQ(UI::DisplayAlertFromTexts(UI::kAlertNote, "T", "M", "A", "B", "C"), 3);  // clamped to its buttons
    // The script's two answers are used up by now, so this third alert gets 1.
    EXPECT_EQ(UI::DisplayAlertFromTexts(UI::kAlertStop, "T", nullptr, nullptr), 1);
    UI::AlertTestDriver::Stop();
    const auto& alerts = UI::AlertTestDriver::Alerts();
    ASSERT_EQ(alerts.size(), 3u);
    EXPECT_EQ(alerts[2].kind, UI::kAlertStop);
    EXPECT_EQ(alerts[2].message, "");
    EXPECT_EQ(alerts[2].buttons, std::vector<std::string>{"OK"});  // no button at all gives one OK
    EXPECT_EQ(alerts[1].buttons.size(), 3u);
}

// The observer hears of shown alerts and of recorded ones alike, each with its answer.
TEST(Alert, ObserverHearsShownAndRecordedAlerts) {
    std::vector<std::pair<std::string, int32_t>> heard;
    UI::SetAlertObserver([](const UI::RecordedAlert& a, int32_t answer, void* context) {
        static_cast<std::vector<std::pair<std::string, int32_t>>*>(context)->push_back({a.message, answer});
    }, &heard);
    Seen seen;
    std::thread answer(AnswerWindow, "Observed alert", 1, std::ref(seen));
    UI::DisplayAlertFromTexts(UI::kAlertCaution, "Observed alert", "shown", "A", "B");
    answer.join();
    UI::AlertTestDriver::Start({2});
    UI::DisplayAlertFromTexts(UI::kAlertNote, "T", "recorded", "A", "B");
    // `heard` is a local, so the observer must go before the test returns; the next alert must not
    // reach it.
    UI::SetAlertObserver(nullptr, nullptr);
    UI::DisplayAlertFromTexts(UI::kAlertNote, "T", "after removal", nullptr);
    UI::AlertTestDriver::Stop();
    const std::vector<std::pair<std::string, int32_t>> expected = {{"shown", 1}, {"recorded", 2}};
    EXPECT_EQ(heard, expected);
}

TEST(Alert, MissingAlertResourceAnswersZero) {
    // With the driver running, an alert found by mistake would be recorded instead of waiting for
    // a user.
    UI::AlertTestDriver::Start();
    HMODULE previous = rsManager::SetCurrentResourceModule(GetModuleHandleA(nullptr));
    EXPECT_EQ(UI::DisplayAlert(32555, "3"), 0);
    rsManager::SetCurrentResourceModule(nullptr);
    EXPECT_EQ(UI::DisplayAlert(32555, "3"), 0);
    rsManager::SetCurrentResourceModule(previous);
    UI::AlertTestDriver::Stop();
    EXPECT_TRUE(UI::AlertTestDriver::Alerts().empty());
}

}  // namespace
