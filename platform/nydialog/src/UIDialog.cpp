// Panels built from NyUI records and the modal dialog that shows them. The controls are
// created in pixels from the record when the window opens; the dialog procedure routes
// control messages to the items. No exception may pass through the dialog procedure: one that
// comes out of a handler ends the dialog, and Invoke throws it again.
#include "UIDialogInternal.h"
#include <commctrl.h>
#include <algorithm>
#include "UIDialogResource.h"

namespace UI {

namespace {

// Both messages are posted, not sent, so the dialog's message loop handles them after the handler
// that queued them has returned.
enum : UINT { kRunScriptMessage = WM_APP + 1, kCloseMessage = WM_APP + 2 };
const DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

struct ControlClass {
    const char* className;
    DWORD style;
};

// Maps a record's item kind to a window class and styles. ParsePanelLayout lets through only kinds
// 1 to 3, so the default case means a list box.
ControlClass ClassOf(const ItemLayout& item) {
    switch (item.kind) {
    case kPushButton:
        return {"BUTTON", DWORD(BS_PUSHBUTTON | WS_TABSTOP | (item.style == kHeaderStyle ? BS_FLAT : 0))};
    case kLeftText:
        // SS_NOTIFY makes the text take part in mouse hit testing; without it the control is
        // transparent to the mouse and its tooltip would not appear.
        return {"STATIC", SS_LEFT | SS_NOPREFIX | SS_NOTIFY};
    default:
        // Without LBS_HASSTRINGS an owner-drawn list box stores only a value per entry, and
        // LBS_WANTKEYBOARDINPUT then makes it send WM_CHARTOITEM for typed characters. LBS_NOTIFY
        // brings the notifications that ListBox::Command handles.
        return {"LISTBOX", WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_OWNERDRAWFIXED | LBS_NOTIFY |
                               LBS_NOINTEGRALHEIGHT | LBS_WANTKEYBOARDINPUT | LBS_DISABLENOSCROLL | LBS_EXTENDEDSEL};
    }
}

void CenterOnOwner(HWND window) {
    RECT area, own;
    HWND owner = GetWindow(window, GW_OWNER);
    if (!owner || !GetWindowRect(owner, &area)) SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    GetWindowRect(window, &own);
    const int w = own.right - own.left, h = own.bottom - own.top;
    // The maximum keeps the title bar in reach when the window is taller than the area. With a top
    // of 100, a bottom of 300 and h of 400, centring gives 100 + (200 - 400) / 2 = 0, so 100 is
    // used instead.
    SetWindowPos(window, nullptr, area.left + (area.right - area.left - w) / 2,
                 std::max<LONG>(area.top, area.top + (area.bottom - area.top - h) / 2), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

Panel::Panel(Ny::Int16 resourceId, HMODULE module) : m_layout(new PanelLayout) {
    if (!module) module = rsManager::GetCurrentResourceModule();
    if (ReadPanelLayout(module, resourceId, *m_layout)) m_id = resourceId;
}

Panel::~Panel() { delete m_layout; }

const char* Panel::GetTitle() const { return m_layout->title.c_str(); }
Ny::Int16 Panel::GetItemCount() const { return Ny::Int16(m_layout->items.size()); }

void Panel::Attach(PanelObserver& observer) {
    if (std::find(m_observers.begin(), m_observers.end(), &observer) == m_observers.end())
        m_observers.push_back(&observer);
}

void Panel::Detach(PanelObserver& observer) {
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), &observer), m_observers.end());
}

Item* Panel::FindItem(Ny::Int16 id) const {
    for (Item* item : m_items)
        if (item->GetId() == id) return item;
    return nullptr;
}

const ItemLayout* Panel::GetItemLayout(Ny::Int16 id) const {
    // Item numbers start at 1 and follow the record's order, so number 3 is at index 2. Anything
    // outside 1 to the item count gives null.
    return id >= 1 && id <= GetItemCount() ? &m_layout->items[id - 1] : nullptr;
}

const char* Panel::GetHelpText(Ny::Int16 id) const {
    const ItemLayout* layout = GetItemLayout(id);
    return layout ? layout->help.c_str() : "";
}

void Panel::AddItem(Item& item) { m_items.push_back(&item); }
void Panel::RemoveItem(Item& item) { m_items.erase(std::remove(m_items.begin(), m_items.end(), &item), m_items.end()); }

void Panel::WindowCreated(HWND window) {
    m_window = window;
    SetWindowTextA(window, m_layout->title.c_str());
    // The record gives the client size; AdjustWindowRectEx adds the caption and borders. The final
    // size must be set before CenterOnOwner, which reads it back from the window.
    RECT frame = {0, 0, m_layout->width, m_layout->height};
    AdjustWindowRectEx(&frame, DWORD(GetWindowLongA(window, GWL_STYLE)), FALSE, DWORD(GetWindowLongA(window, GWL_EXSTYLE)));
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top, SWP_NOMOVE | SWP_NOZORDER);
    CenterOnOwner(window);
    m_font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    for (const ItemLayout& layout : m_layout->items) {
        const ControlClass c = ClassOf(layout);
        // The item number becomes the control identifier, through which GetDlgItem, WM_COMMAND and
        // the owner-draw messages find the item again. A list box asks for its row height with
        // WM_MEASUREITEM during this call, before Item::Created has run.
        HWND control = CreateWindowExA(layout.kind == kMultiSelListBox ? WS_EX_CLIENTEDGE : 0, c.className,
                                       layout.kind == kMultiSelListBox ? "" : layout.text.c_str(),
                                       WS_CHILD | WS_VISIBLE | c.style, layout.left, layout.top, layout.width,
                                       layout.height, window, reinterpret_cast<HMENU>(INT_PTR(layout.id)), nullptr, nullptr);
        if (!control) continue;
        SendMessageA(control, WM_SETFONT, WPARAM(m_font), FALSE);
        if (Item* item = FindItem(layout.id)) item->Created(control);
    }
    CreateTooltips();
    const std::vector<PanelObserver*> observers = m_observers;
    std::exception_ptr first;  // thrown again once all were told: a modal dialog ends with it
    for (PanelObserver* o : observers) {
        try {
            o->PanelOpened(PanelOpenEvent(*this));
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

void Panel::CreateTooltips() {
    INITCOMMONCONTROLSEX init = {sizeof init, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&init);
    m_tooltip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX | TTS_NOFADE | TTS_NOANIMATE,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_window, nullptr, nullptr,
                                nullptr);
    if (!m_tooltip) return;
    SendMessageA(m_tooltip, TTM_SETMAXTIPWIDTH, 0, 320);
    SendMessageA(m_tooltip, TTM_SETDELAYTIME, TTDT_AUTOPOP, 30000);
    for (const ItemLayout& layout : m_layout->items) {
        HWND control = GetDlgItem(m_window, layout.id);
        if (layout.help.empty() || !control) continue;
        TOOLINFOA tool = {};
        tool.cbSize = sizeof tool;
        // With TTF_IDISHWND the tool is the control itself, named by its handle in uId, and
        // TTF_SUBCLASS lets the tooltip watch that control's mouse messages without any being
        // relayed.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = m_window;
        tool.uId = reinterpret_cast<UINT_PTR>(control);
        tool.lpszText = const_cast<char*>(layout.help.c_str());
        SendMessageA(m_tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

// Exceptions are dropped here so that each observer is told and the caller still reaches
// EndDialog. m_response is already set by then, so EndWithFailure would return without ending the
// dialog.
void Panel::WindowClosing(Ny::Int16 response) {
    const std::vector<PanelObserver*> observers = m_observers;
    for (PanelObserver* o : observers) {
        try {
            o->PanelClosed(PanelCloseEvent(*this, response));
        } catch (...) {
        }
    }
}

// Runs on WM_DESTROY, which the panel window gets before its children are destroyed, so list boxes
// can still ask their controls for the selection. Clearing m_window lets Invoke open the dialog
// again.
void Panel::WindowDestroyed() {
    for (Item* item : m_items)
        if (item->GetWindow()) item->Destroying();
    if (m_tooltip) DestroyWindow(m_tooltip);
    m_tooltip = nullptr;
    m_window = nullptr;
}

bool Panel::Dispatch(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_COMMAND:
        if (Item* item = FindItem(Ny::Int16(LOWORD(wParam)))) {
            item->Command(HIWORD(wParam));
            return true;
        }
        return false;
    case WM_MEASUREITEM: {
        auto& measure = *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (ListBox* list = dynamic_cast<ListBox*>(FindItem(Ny::Int16(measure.CtlID)))) {
            ListBoxWindow::Measure(*list, measure);
        } else if (const ItemLayout* layout = GetItemLayout(Ny::Int16(measure.CtlID))) {
            measure.itemHeight = layout->parameter2 > 0 ? layout->parameter2 : 20;
        }
        result = TRUE;
        return true;
    }
    case WM_DRAWITEM: {
        const auto& draw = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (ListBox* list = dynamic_cast<ListBox*>(FindItem(Ny::Int16(draw.CtlID)))) ListBoxWindow::Draw(*list, draw);
        result = TRUE;
        return true;
    }
    case WM_CHARTOITEM: {
        ListBox* list = dynamic_cast<ListBox*>(FindItem(Ny::Int16(GetDlgCtrlID(reinterpret_cast<HWND>(lParam)))));
        result = list ? ListBoxWindow::CharToItem(*list, char(LOWORD(wParam))) : -1;
        return true;
    }
    }
    return false;
}

ModalDialog::ModalDialog(Ny::Int16 resourceId, HMODULE module) : Panel(resourceId, module) {}

ModalDialog::~ModalDialog() {
    if (GetWindow()) DestroyWindow(GetWindow());
}

bool ModalDialog::Invoke() {
    // A dialog that has no record or is already open is refused, as a second run would overwrite
    // m_window and m_response.
    if (!GetId() || GetWindow()) return false;
    // DialogBoxIndirectParam needs a DWORD-aligned template followed by menu, class and title.
    // Three zero words mean no menu, the standard dialog class and an empty title; WindowCreated
    // supplies title, size and controls.
    struct alignas(4) Template {
        DLGTEMPLATE dialog;
        WORD menu, windowClass, title;
    } blank = {};
    blank.dialog.style = kDialogStyle;
    m_response = 0;
    m_failure = nullptr;
    HWND owner = GetActiveWindow();
    const INT_PTR ended = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), &blank.dialog, owner, DialogProc,
                                                  reinterpret_cast<LPARAM>(this));
    if (m_failure) {
        std::exception_ptr failure = m_failure;
        m_failure = nullptr;
        std::rethrow_exception(failure);
    }
    if (ended == -1) return false;
    return m_response == 1;
}

void ModalDialog::PostCloseRequest(Ny::Int16 response) {
    // Posting lets the calling handler finish before the window closes. A response of -1 survives
    // the trip: it is widened to WPARAM and cut back to 16 bits in Handle.
    if (GetWindow()) PostMessageA(GetWindow(), kCloseMessage, WPARAM(response), 0);
    else m_response = response;
}

INT_PTR CALLBACK ModalDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) SetWindowLongPtrA(window, DWLP_USER, lParam);
    auto* dialog = reinterpret_cast<ModalDialog*>(GetWindowLongPtrA(window, DWLP_USER));
    if (!dialog) return FALSE;
    try {
        return dialog->Handle(window, message, wParam, lParam);
    } catch (...) {  // the unwinder can't pass the system's frames: the dialog ends instead
        dialog->EndWithFailure(window, std::current_exception());
        return TRUE;
    }
}

void ModalDialog::EndWithFailure(HWND window, std::exception_ptr failure) {
    if (!m_failure) m_failure = failure;
    if (m_response != 0) return;  // already closing
    m_response = kFailedResponse;
    EndDialog(window, 0);
}

INT_PTR ModalDialog::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    switch (message) {
    case WM_INITDIALOG:
        WindowCreated(window);
        PostMessageA(window, kRunScriptMessage, 0, 0);
        return TRUE;
    case kRunScriptMessage:
        RunModalScript(*this);
        return TRUE;
    case kCloseMessage:
        if (m_response == 0) {  // the first close request wins
            m_response = Ny::Int16(wParam);
            WindowClosing(m_response);
            // EndDialog only flags the loop to stop; the window goes away after this procedure
            // returns, and WM_DESTROY then reaches WindowDestroyed.
            EndDialog(window, wParam);
        }
        return TRUE;
    case WM_COMMAND:
        // Escape and the close box arrive as IDCANCEL (2). If the panel has an item 2, Dispatch
        // passes the message on to it as a click, since their notification code is 0, the value of
        // BN_CLICKED.
        if (LOWORD(wParam) == IDCANCEL && !FindItem(IDCANCEL)) {
            PostCloseRequest(IDCANCEL);
            return TRUE;
        }
        return Dispatch(message, wParam, lParam, result);
    case WM_DESTROY:
        WindowDestroyed();
        return FALSE;
    case WM_CHARTOITEM:
        // For this message the dialog procedure's return value itself is the answer, so result is
        // passed back unchanged instead of TRUE.
        return Dispatch(message, wParam, lParam, result) ? INT_PTR(result) : -1;
    default:
        return Dispatch(message, wParam, lParam, result) ? TRUE : FALSE;
    }
}

}  // namespace UI
