// The script hook of open modal dialogs and the actions a script takes.
#include "UIDialogTesting.h"
#include "UIDialogInternal.h"

namespace UI {

namespace {
Testing::ModalScript g_script = nullptr;
void* g_context = nullptr;
}  // namespace

void RunModalScript(ModalDialog& dialog) {
    if (!g_script) return;
    // The dialog loop shows the dialog only once it is idle; a script acts on it as shown.
    if (dialog.GetWindow() && !IsWindowVisible(dialog.GetWindow())) ShowWindow(dialog.GetWindow(), SW_SHOWNORMAL);
    g_script(dialog, g_context);
}

namespace Testing {

void SetModalScript(ModalScript script, void* context) {
    g_script = script;
    g_context = context;
}

bool ClickItem(Panel& panel, Ny::Int16 id) {
    HWND control = panel.GetWindow() ? GetDlgItem(panel.GetWindow(), id) : nullptr;
    if (!control || !IsWindowEnabled(control)) return false;
    SendMessageA(panel.GetWindow(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(control));
    return true;
}

void TypeKeys(ListBox& list, const char* text) {
    if (!list.GetWindow() || !text) return;
    for (const char* p = text; *p; ++p) SendMessageA(list.GetWindow(), WM_CHAR, WPARAM(static_cast<unsigned char>(*p)), 1);
}

ListBox* FindListBox(Panel& panel) {
    for (Item* item : panel.GetItems())
        if (ListBox* list = dynamic_cast<ListBox*>(item)) return list;
    return nullptr;
}

}  // namespace Testing

}  // namespace UI
