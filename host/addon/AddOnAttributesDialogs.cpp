// Scripted answers to the file dialog and the list dialog of an attribute import.
#include "addon/AddOnAttributesDialogs.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "module/ModuleImage.h"
#include "SystemError.h"
#include "UIDialogTesting.h"

namespace host {

namespace {

// Item numbers of the colour import dialog's column headers and its OK button.
enum : int16_t { kOkItem = 1, kColourHeaderItem = 4, kCodeHeaderItem = 5 };

// Holds what the options asked for together with what a run noted. ParseDialogAnswerOption fills
// the option fields, which stay as they are from run to run, while InstallDialogAnswers sets
// headless and resets unanswered, refusedSelection and fileDialogsBefore.
struct Answers {
    bool given = false;
    std::string pick;
    bool select = false, selectAll = false;
    std::string selectText, refusedSelection;
    std::vector<std::pair<int, int>> ranges;  // inclusive row ranges
    int16_t sortHeader = 0;
    int hold = 0;
    bool headless = false;
    std::vector<std::string> unanswered;
    int32_t fileDialogsBefore = 0;
};

// The option parser, the dialog callback and the query functions share this one instance, so the
// callback needs no context pointer.
Answers& TheAnswers() {
    static Answers answers;
    return answers;
}

// Splits the text at commas and reads each part as N or N-M: "1,3,5-7" gives {1,1}, {3,3} and
// {5,7}. One bad part fails the whole text, be it empty, followed by other characters, below 1 or
// descending.
bool ParseRows(const std::string& text, std::vector<std::pair<int, int>>& ranges) {
    size_t start = 0;
    // start may equal the size: that is the empty part after a trailing comma, which has to reach
    // the check below to be refused.
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        char* end = nullptr;
        const long first = std::strtol(part.c_str(), &end, 10);
        long last = first;
        if (*end == '-') last = std::strtol(end + 1, &end, 10);
        // The upper bound keeps a row within int16_t, to which AnswerListDialog narrows it for
        // SelectItem.
        if (part.empty() || *end || first < 1 || last < first || last > 0x7FFF) return false;
        ranges.push_back({int(first), int(last)});
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return !ranges.empty();
}

bool ParseMilliseconds(const std::string& text, long long& ms) {
    // Six digits at most keep atoll far from overflow. "700000" gets through here and is refused
    // by the limit below.
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    ms = std::atoll(text.c_str());
    return ms <= 600000;
}

// Lets the dialog draw itself for `ms` milliseconds (for a screenshot) before it is answered.
// The pointer goes to the screen's corner first: left over the dialog, it raises a help tooltip
// that covers what is being shown.
void Hold(UI::ModalDialog& dialog, int ms) {
    SetCursorPos(0, 0);
    const DWORD end = GetTickCount() + DWORD(ms);
    // The signed difference keeps the wait right when the tick count wraps: with end at 0x10 and
    // the count at 0xFFFFFFF0, 32 ms are left.
    while (int(end - GetTickCount()) > 0) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            // A message that the dialog has handled must not be translated and dispatched a second
            // time.
            if (!IsDialogMessageA(dialog.GetWindow(), &message)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
        }
        // Gives up the processor between rounds instead of spinning until the time is over.
        Sleep(20);
    }
}

// Runs as the modal script that InstallDialogAnswers sets. A dialog without a list box is treated
// like one without --select: it is left to the user, or cancelled and noted in a headless run.
void AnswerListDialog(UI::ModalDialog& dialog, void*) {
    const Answers& a = TheAnswers();
    UI::ListBox* list = UI::Testing::FindListBox(dialog);
    if (!list || !a.select) {
        if (!a.headless) return;  // left to the user
        TheAnswers().unanswered.push_back("the dialog \"" + TextCodec::Cp1251ToUtf8(dialog.GetTitle()) + "\" (give --select ROWS)");
        dialog.PostCloseRequest(IDCANCEL);
        return;
    }
    const int rows = list->GetItemCount();
    // All ranges are checked before anything is clicked or selected, so one bad range means that
    // none is applied. With 214 rows, "1,210-999" selects nothing, not even row 1.
    for (const auto& r : a.ranges)
        if (r.second > rows) {  // rows the user could not have picked: nothing is imported
            TheAnswers().refusedSelection = "--select " + a.selectText + ": the list has " + std::to_string(rows) +
                                            (rows == 1 ? " row" : " rows");
            dialog.PostCloseRequest(IDCANCEL);
            return;
        }
    // The click comes before the selection because the given rows count in the order the list has
    // after sorting.
    if (a.sortHeader) UI::Testing::ClickItem(dialog, a.sortHeader);
    // Each range is one message to the list box, as a user's shift-click is; the list
    // repaints once at the end.
    HWND window = list->GetWindow();
    if (window) SendMessageA(window, WM_SETREDRAW, FALSE, 0);
    list->DeselectAll();
    std::vector<std::pair<int, int>> ranges = a.ranges;
    // An empty list gives the range {1, 0} here, which the loop skips.
    if (a.selectAll) ranges.assign(1, {1, list->GetItemCount()});
    for (const auto& r : ranges) {
        if (r.first > r.second) continue;  // "all" of an empty list
        // The message counts items from 0, so rows 5-7 are sent as 4 and 6. Without a window the
        // rows are selected one by one through the list object.
        if (window) SendMessageA(window, LB_SELITEMRANGE, TRUE, MAKELPARAM(r.first - 1, r.second - 1));
        else
            for (int row = r.first; row <= r.second; ++row) list->SelectItem(int16_t(row));
    }
    if (window) {
        SendMessageA(window, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(window, nullptr, TRUE);
    }
    std::printf("dialog \"%s\": %d rows, %d selected\n", TextCodec::Cp1251ToUtf8(dialog.GetTitle()).c_str(), list->GetItemCount(),
                list->GetSelectedCount());
    std::fflush(stdout);  // tells a waiting screenshot that the dialog is up
    if (a.hold > 0) Hold(dialog, a.hold);
    UI::Testing::ClickItem(dialog, kOkItem);
}

}  // namespace

int ParseDialogAnswerOption(int argc, char** argv, std::string& error) {
    const std::string option = argv[0];
    if (option != "--pick" && option != "--select" && option != "--sort" && option != "--hold") return 0;
    if (argc < 2) {
        error = option + " needs a value";
        return -1;
    }
    const std::string value = argv[1];
    Answers& a = TheAnswers();
    // Each of the four options sets this, so even --hold alone makes InstallDialogAnswers set the
    // script.
    a.given = true;
    if (option == "--pick") {
        // A missing file or a folder is refused while the options are read, before any dialog asks
        // for it.
        const DWORD attributes = GetFileAttributesA(value.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            error = "--pick " + value + ": " +
                    (attributes == INVALID_FILE_ATTRIBUTES ? SystemErrorText(GetLastError(), value) : "is a folder");
            return -1;
        }
        a.pick = value;
    } else if (option == "--select") {
        a.select = true;
        a.selectAll = value == "all";
        a.selectText = value;
        if (!a.selectAll && !ParseRows(value, a.ranges)) {
            error = "--select takes all or rows such as 1,3,5-7";
            return -1;
        }
    } else if (option == "--sort") {
        if (value != "code" && value != "brightness") {
            error = "--sort takes code or brightness";
            return -1;
        }
        a.sortHeader = value == "code" ? kCodeHeaderItem : kColourHeaderItem;
    } else {
        long long ms;
        if (!ParseMilliseconds(value, ms)) {
            error = "--hold " + value + ": takes milliseconds 0..600000";
            return -1;
        }
        a.hold = int(ms);
    }
    return 2;
}

bool DialogAnswersGiven() { return TheAnswers().given; }

// Clears the notes of an earlier run first, so that the query functions speak of this run alone.
// With no option given and a display present nothing is installed, and the dialogs wait for the
// user.
void InstallDialogAnswers(bool headless) {
    Answers& a = TheAnswers();
    a.headless = headless;
    a.unanswered.clear();
    a.refusedSelection.clear();
    // UnansweredDialogs compares the later count with this one to tell whether a file dialog was
    // asked for during the run.
    a.fileDialogsBefore = UI::Testing::FileDialogCount();
    if (!a.given && !headless) return;
    if (!a.pick.empty()) UI::Testing::AnswerFileDialog(a.pick.c_str());
    else if (headless) UI::Testing::AnswerFileDialog(nullptr);  // cancels it; noted when it was asked for
    UI::Testing::SetModalScript(AnswerListDialog, nullptr);
}

std::vector<std::string> UnansweredDialogs() {
    std::vector<std::string> dialogs = TheAnswers().unanswered;
    if (TheAnswers().headless && TheAnswers().pick.empty() && UI::Testing::FileDialogCount() > TheAnswers().fileDialogsBefore)
        dialogs.insert(dialogs.begin(), "the file dialog (give --pick FILE)");
    return dialogs;
}

std::string RefusedSelection() { return TheAnswers().refusedSelection; }

void RemoveDialogAnswers() {
    UI::Testing::SetModalScript(nullptr, nullptr);
    UI::Testing::ClearFileDialogAnswers();
}

// Compares materials by position: a record is new when its index lies beyond the old list, and
// changed when its bytes differ from those at the same index. Fill types are not compared. Equal
// lists print nothing.
void PrintAttributeSummary(const Project& before, const Project& after) {
    auto list = [](const Project& p, int32_t type) {
        auto it = p.attributes.find(type);
        return it == p.attributes.end() ? std::vector<AttributeRecord>() : it->second;
    };
    const std::vector<AttributeRecord> was = list(before, kAttributeMaterial), now = list(after, kAttributeMaterial);
    int changed = 0;
    for (size_t i = 0; i < was.size() && i < now.size(); ++i)
        changed += std::memcmp(&was[i], &now[i], sizeof(AttributeRecord)) != 0;
    if (was.size() == now.size() && !changed) return;
    // The number of new records is held at 0 for a list that has shrunk, where the unsigned
    // difference would wrap to a huge value.
    std::printf("materials %zu -> %zu (%zu new, %d changed)\n", was.size(), now.size(),
                now.size() > was.size() ? now.size() - was.size() : 0, changed);
    for (size_t i = 0; i < now.size(); ++i) {
        const bool isNew = i >= was.size();
        if (!isNew && std::memcmp(&was[i], &now[i], sizeof(AttributeRecord)) == 0) continue;
        const AttributeRecord& m = now[i];
        std::printf("  %-3zu %-8s %-12s rgb %.4f %.4f %.4f fill %d\n", i + 1, isNew ? "new" : "changed",
                    TextCodec::Cp1251ToUtf8(m.name).c_str(), m.colour[0], m.colour[1], m.colour[2], m.fillIndex);
    }
}

}  // namespace host
