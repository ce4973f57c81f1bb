// Modal dialogs from NyUI records, driven by a modal script as a user would drive them.
#include <gtest/gtest.h>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include "NyRoot.h"
#include "UIDialogTesting.h"

namespace {

using Script = std::function<void(UI::ModalDialog&)>;

void RunScript(UI::ModalDialog& dialog, void* context) { (*static_cast<Script*>(context))(dialog); }

// Runs `dialog` with `script` acting on it once it is open.
bool InvokeWith(UI::ModalDialog& dialog, Script script) {
    UI::Testing::SetModalScript(RunScript, &script);
    const bool confirmed = dialog.Invoke();
    UI::Testing::SetModalScript(nullptr, nullptr);
    return confirmed;
}

class TestDialog : public UI::ModalDialog {
public:
    TestDialog() : UI::ModalDialog(700, GetModuleHandleA(nullptr)), ok(*this, 1), cancel(*this, 2), label(*this, 3), list(*this, 4) {}
    UI::Button ok, cancel;
    UI::LeftText label;
    UI::MultiSelListBox list;
};

// Records what it hears; paints owner-drawn fields in the colour of the row's number.
class Recorder : public UI::PanelObserver, public UI::ButtonItemObserver, public UI::ListBoxObserver,
                 public UI::CompoundItemObserver {
public:
    explicit Recorder(TestDialog& d) : dialog(d) {
        dialog.Attach(*this);
        AttachToAllItems(dialog);
    }
    ~Recorder() override {
        DetachFromAllItems(dialog);
        dialog.Detach(*this);
    }
    void PanelOpened(const UI::PanelOpenEvent&) override {
        opened = true;
        dialog.list.SetTabFieldCount(2);
        dialog.list.SetTabFieldProperties(1, 0, 40, UI::ListBox::kCenter, UI::ListBox::kNoTruncate);
        dialog.list.SetTabFieldProperties(2, 40, dialog.list.GetItemWidth(), UI::ListBox::kLeft, UI::ListBox::kEndTruncate);
        dialog.list.SetTabFieldOwnerDrawFlag(1, true);
        dialog.list.SetTabFieldToSearch(2);
        for (const char* code : {"RAL 1000", "RAL 2000", "RAL 2001", "ral 3000"})
            dialog.list.SetTabFieldText(dialog.list.AppendItem(), 2, code);
        dialog.list.SelectItem(1);
    }
    void PanelClosed(const UI::PanelCloseEvent& e) override { closedWith = e.GetResponse(); }
    void ButtonClicked(const UI::ButtonClickEvent& e) override {
        clicks.push_back(e.GetSource()->GetId());
        selectedAtOk = dialog.list.GetSelectedCount();
        dialog.PostCloseRequest(e.GetSource()->GetId());
    }
    void ListBoxItemUpdate(const UI::ListBoxUpdateEvent& e) override {
        updates.push_back({e.GetListItem(), e.GetWidth(), e.GetHeight()});
        HBRUSH brush = CreateSolidBrush(RGB(e.GetListItem() * 40, 0, 0));
        RECT r = {0, 0, e.GetWidth(), e.GetHeight()};
        FillRect(e.GetDrawContext(), &r, brush);
        DeleteObject(brush);
        if (e.GetListItem() == 3) throw 42;  // the library must swallow it
    }
    struct Update { int row, width, height; };
    TestDialog& dialog;
    bool opened = false;
    int closedWith = 0, selectedAtOk = -1;
    std::vector<int> clicks;
    std::vector<Update> updates;
};

TEST(NyUIResource, BuildsThePanelFromTheRecord) {
    TestDialog dialog;
    EXPECT_EQ(dialog.GetId(), 700);
    EXPECT_STREQ(dialog.GetTitle(), "\xCF\xF0\xEE\xE1\xE0");  // Проба
    EXPECT_EQ(dialog.GetItemCount(), 4);
    EXPECT_STREQ(dialog.cancel.GetText(), "\xCE\xF2\xEC\xE5\xED\xE0");
    EXPECT_STREQ(dialog.GetHelpText(4), "The rows.");
    EXPECT_STREQ(dialog.GetHelpText(3), "");
    EXPECT_EQ(dialog.list.GetItemHeight(), 18);

    UI::ModalDialog missing(799, GetModuleHandleA(nullptr)), damaged(701, GetModuleHandleA(nullptr));
    EXPECT_EQ(missing.GetId(), 0);
    EXPECT_EQ(damaged.GetId(), 0);  // announces three items and holds none
    EXPECT_FALSE(missing.Invoke());
}

TEST(ModalDialog, ScriptSelectsRowsAndConfirms) {
    TestDialog dialog;
    Recorder recorder(dialog);
    const bool confirmed = InvokeWith(dialog, [](UI::ModalDialog& d) {
        UI::ListBox* list = UI::Testing::FindListBox(d);
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->IsSelected(1));  // selected by the open handler
        list->SelectItem(3);
        list->SelectItem(4);
        UI::Testing::ClickItem(d, 1);
    });
    EXPECT_TRUE(confirmed);
    EXPECT_TRUE(recorder.opened);
    EXPECT_EQ(recorder.clicks, std::vector<int>{1});
    EXPECT_EQ(recorder.selectedAtOk, 3);
    EXPECT_EQ(recorder.closedWith, 1);
    Ny::Int16 rows[8];
    ASSERT_EQ(dialog.list.GetSelectedItems(rows, 8), 3);  // kept after the window went
    EXPECT_EQ(rows[0], 1);
    EXPECT_EQ(rows[1], 3);
    EXPECT_EQ(rows[2], 4);
}

// An exception out of a handler can't pass the system's frames: the dialog ends with the
// failure response, and Invoke throws the exception once the dialog is gone.
TEST(ModalDialog, AFailingHandlerEndsTheDialogAndInvokeThrows) {
    TestDialog dialog;
    struct Thrower : UI::ButtonItemObserver {
        void ButtonClicked(const UI::ButtonClickEvent&) override { throw Ny::VAException(-108, "no memory"); }
    } thrower;
    dialog.ok.Attach(thrower);
    bool stillOpen = false;
    try {
        InvokeWith(dialog, [&](UI::ModalDialog& d) {
            UI::Testing::ClickItem(d, 1);
            stillOpen = IsWindowVisible(d.GetWindow());
            if (stillOpen) d.PostCloseRequest(2);  // so that a failing build ends the test
        });
        ADD_FAILURE() << "Invoke returned instead of throwing";
    } catch (const Ny::VAException& e) {
        EXPECT_EQ(e.GetID(), -108);
    }
    dialog.ok.Detach(thrower);
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(dialog.GetResponse(), UI::ModalDialog::kFailedResponse);
    EXPECT_EQ(dialog.GetWindow(), nullptr);
    EXPECT_TRUE(InvokeWith(dialog, [](UI::ModalDialog& d) { UI::Testing::ClickItem(d, 1); }));  // and opens again
}

TEST(ModalDialog, CancelAndEscapeCloseWithTwo) {
    TestDialog dialog;  // no observers: OK and Cancel close on their own
    EXPECT_FALSE(InvokeWith(dialog, [](UI::ModalDialog& d) { UI::Testing::ClickItem(d, 2); }));
    EXPECT_EQ(dialog.GetResponse(), 2);
    EXPECT_FALSE(InvokeWith(dialog, [](UI::ModalDialog& d) {
        SendMessageA(d.GetWindow(), WM_COMMAND, IDCANCEL, 0);  // what Esc sends
    }));
    EXPECT_TRUE(InvokeWith(dialog, [](UI::ModalDialog& d) { UI::Testing::ClickItem(d, 1); }));
}

// A full list holds 0x7FFF rows: every loop over its rows ends (a 16-bit counter never passes
// the last row), and a further row is refused. The loops run in a thread of their own, so that
// a loop that never ends fails the test instead of holding the suite.
TEST(MultiSelListBox, AFullListEndsItsLoopsAndRefusesMoreRows) {
    TestDialog dialog;  // never opened: the rows and the selection live in the list itself
    UI::ListBox& list = dialog.list;
    list.SetTabFieldCount(2);
    list.SetTabFieldToSearch(2);
    for (int i = 0; i < 0x7FFF; ++i) ASSERT_EQ(list.AppendItem(), i + 1);
    EXPECT_EQ(list.AppendItem(), 0);
    EXPECT_EQ(list.AppendSeparator(), 0);
    EXPECT_EQ(list.GetItemCount(), 0x7FFF);
    list.SelectItem(2);
    list.SelectItem(0x7FFF);

    struct Results { Ny::Int16 count = -1, written = -1, rows[4] = {}, found = -1; };
    auto results = std::make_shared<Results>();
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread([&list, results, done] {
        results->count = list.GetSelectedCount();
        results->written = list.GetSelectedItems(results->rows, 4);
        results->found = list.SearchAndSelect("no such code");
        *done = true;
    }).detach();
    for (int waited = 0; waited < 10000 && !*done; waited += 10) Sleep(10);
    if (!*done) {
        ADD_FAILURE() << "a loop over the rows of a full list did not end";
        std::_Exit(1);  // the thread can't be stopped, nor the list destroyed under it
    }
    EXPECT_EQ(results->count, 2);
    ASSERT_EQ(results->written, 2);
    EXPECT_EQ(results->rows[0], 2);
    EXPECT_EQ(results->rows[1], 0x7FFF);
    EXPECT_EQ(results->found, 0);
}

TEST(MultiSelListBox, TypeAheadSelectsTheFirstMatchingCode) {
    TestDialog dialog;
    Recorder recorder(dialog);
    std::vector<std::vector<Ny::Int16>> seen;
    InvokeWith(dialog, [&](UI::ModalDialog& d) {
        auto selection = [&] {
            Ny::Int16 rows[8];
            const Ny::Int16 n = dialog.list.GetSelectedItems(rows, 8);
            seen.emplace_back(rows, rows + n);
        };
        UI::Testing::TypeKeys(dialog.list, "ral 2");
        selection();
        UI::Testing::TypeKeys(dialog.list, "001");
        selection();
        UI::Testing::TypeKeys(dialog.list, "x");  // no code starts so: the selection stays
        selection();
        Sleep(1100);
        UI::Testing::TypeKeys(dialog.list, "RAL 3");
        selection();
        UI::Testing::ClickItem(d, 2);
    });
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], std::vector<Ny::Int16>{2});
    EXPECT_EQ(seen[1], std::vector<Ny::Int16>{3});
    EXPECT_EQ(seen[2], std::vector<Ny::Int16>{3});
    EXPECT_EQ(seen[3], std::vector<Ny::Int16>{4});
}

TEST(MultiSelListBox, OwnerDrawnFieldGetsItsOwnOriginAndClip) {
    TestDialog dialog;
    Recorder recorder(dialog);
    InvokeWith(dialog, [&](UI::ModalDialog& d) {
        UI::Testing::MemoryCanvas canvas(200, 18);
        HDC dc = canvas.DC();
        const RECT row = {0, 0, 200, 18};
        for (Ny::Int16 r : {2, 3}) {
            dialog.list.DrawRow(dc, row, r, false, false);
            EXPECT_EQ(GetPixel(dc, 20, 9), RGB(r * 40, 0, 0)) << "row " << r;
            EXPECT_EQ(GetPixel(dc, 0, 0), RGB(r * 40, 0, 0)) << "row " << r;
            EXPECT_NE(GetPixel(dc, 40, 9), RGB(r * 40, 0, 0)) << "clipped to the field, row " << r;
        }
        UI::Testing::ClickItem(d, 2);
    });
    ASSERT_GE(recorder.updates.size(), 2u);
    EXPECT_EQ(recorder.updates.back().width, 40);
    EXPECT_EQ(recorder.updates.back().height, 18);
}

TEST(FileDialog, AnsweredByTheScriptWithTheFilterOfItsType) {
    FTM::FileTypeManager manager("Tests");
    const FTM::TypeID type = manager.AddType(FTM::FileType("Colour file", "pal", 1, 2), FTM::RootGroup);
    UI::FileDialog dialog(UI::FileDialog::kOpenFile);
    ASSERT_TRUE(dialog.AddFilter(type));
    EXPECT_FALSE(dialog.AddFilter(type + 1000));

    UI::Testing::AnswerFileDialog("C:\\data\\RAL.pal");
    UI::Testing::AnswerFileDialog(nullptr);
    ASSERT_TRUE(dialog.Invoke());
    EXPECT_STREQ(dialog.GetSelectedFile(0).GetPath(), "C:\\data\\RAL.pal");
    EXPECT_TRUE(dialog.GetSelectedFile(1).IsEmpty());
    EXPECT_STREQ(UI::Testing::LastFileDialogFilter(), "Colour file (*.pal)|*.pal|");
    EXPECT_FALSE(dialog.Invoke());
    EXPECT_TRUE(dialog.GetSelectedFile(0).IsEmpty());
}

}  // namespace
