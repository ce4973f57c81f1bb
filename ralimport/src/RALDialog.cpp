// The colour dialog and its observer: opening, sorting, the OK question and the swatches.
#include "RALDialog.h"
#include <cstdio>
#include "UIAlert.h"

namespace {

// The largest component stands for brightness: 200, 30, 90 gives 200. Components are cut to 16
// bits first, so -1 counts as 65535.
Ny::UInt16 Brightness(const RalData& c) {
    const Ny::UInt16 r = Ny::UInt16(c.red), g = Ny::UInt16(c.green), b = Ny::UInt16(c.blue);
    const Ny::UInt16 rg = r > g ? r : g;
    return rg > b ? rg : b;
}

}  // namespace

// The two arrays are kept as pointers, so the caller must keep them alive as long as the dialog.
RALDialog::RALDialog(Ny::Int16 resourceId, ColourArray* colourArray, SelectionArray* selectionArray,
                     const char* copyrightText_)
    : UI::ModalDialog(resourceId),
      okButton(*this, kOk),
      cancelButton(*this, kCancel),
      promptText(*this, kPrompt),
      colourHeader(*this, kColourHeader),
      codeHeader(*this, kCodeHeader),
      colourList(*this, kList),
      copyrightText(*this, kCopyright),
      copyright(copyrightText_),
      colours(colourArray),
      selection(selectionArray) {}

RALDialog::~RALDialog() = default;

// The observer holds a reference and detaches in its destructor, so it must be destroyed before
// the dialog; declaring it after the dialog in the same scope ensures that.
RALObserver::RALObserver(RALDialog& dialog) : m_dialog(dialog) {
    m_dialog.Attach(*this);
    AttachToAllItems(m_dialog);
}

RALObserver::~RALObserver() {
    DetachFromAllItems(m_dialog);
    m_dialog.Detach(*this);
}

void RALObserver::PanelOpened(const UI::PanelOpenEvent&) {
    UI::MultiSelListBox& list = m_dialog.colourList;
    list.SetTabFieldCount(2);
    list.SetTabFieldProperties(1, 0, 52, UI::ListBox::kCenter, UI::ListBox::kNoTruncate);
    list.SetTabFieldProperties(2, 52, list.GetItemWidth(), UI::ListBox::kLeft, UI::ListBox::kEndTruncate);
    // Column 1 gets no text; ListBoxItemUpdate paints its swatch, and searching therefore uses the
    // codes in column 2.
    list.SetTabFieldOwnerDrawFlag(1, true);
    list.SetTabFieldToSearch(2);
    // Rows are appended only here. The header buttons pass false, since filling again would add a
    // second set of rows.
    SortAndFill(CompareByCode, true);
    list.SelectItem(1);
    m_dialog.copyrightText.SetText(m_dialog.copyright.GetText());
}

void RALObserver::PanelClosed(const UI::PanelCloseEvent&) {}

void RALObserver::ButtonClicked(const UI::ButtonClickEvent& event) {
    switch (event.GetSource()->GetId()) {
    case RALDialog::kOk:
        ConfirmSelection();
        break;
    case RALDialog::kColourHeader:
        SortAndFill(CompareByBrightness, false);
        break;
    case RALDialog::kCodeHeader:
        SortAndFill(CompareByCode, false);
        break;
    case RALDialog::kCancel:
        m_dialog.PostCloseRequest(2);
        break;
    }
}

// Copies the selected row numbers into the dialog's selection array. When nothing is selected or
// the question is declined, the dialog still closes with 1, but the array stays empty and the
// import loop has nothing to do.
void RALObserver::ConfirmSelection() {
    UI::MultiSelListBox& list = m_dialog.colourList;
    const Ny::Int16 count = list.GetSelectedCount();
    if (count == 0) {
        ShowModuleAlert(kAlertNothingSelected);
        m_dialog.PostCloseRequest(1);
        return;
    }
    // Exactly 50 rows are imported without asking; 51 bring up the question.
    if (count > kMaxUnaskedImport) {
        char number[16];
        std::snprintf(number, sizeof number, "%d", count);
        if (ShowModuleAlert(kAlertConfirmMany, number) != 1) {
            m_dialog.PostCloseRequest(1);
            return;
        }
    }
    HostBlock rows(Ny::UInt32(count) * sizeof(Ny::Int16));
    if (rows.data) {
        Ny::Int16* row = static_cast<Ny::Int16*>(rows.data);
        const Ny::Int16 got = list.GetSelectedItems(row, count);
        // Row numbers serve directly as one-based colour indexes, because sorting reorders the
        // colour array along with the rows.
        for (Ny::Int16 i = 0; i < got; ++i) m_dialog.selection->Append(row[i]);
    }
    m_dialog.PostCloseRequest(1);
}

namespace {

// Keeps a list from repainting row by row while it is filled, and repaints it once at the end.
class RedrawPause {
public:
    explicit RedrawPause(HWND window) : m_window(window) {
        if (m_window) SendMessageA(m_window, WM_SETREDRAW, FALSE, 0);
    }
    ~RedrawPause() {
        if (!m_window) return;
        SendMessageA(m_window, WM_SETREDRAW, TRUE, 0);
        // Turning redraw back on does not repaint what changed meanwhile, so the whole window is
        // invalidated.
        InvalidateRect(m_window, nullptr, TRUE);
    }
    RedrawPause(const RedrawPause&) = delete;
    RedrawPause& operator=(const RedrawPause&) = delete;

private:
    HWND m_window;
};

}  // namespace

// Sorts the colour array itself, then writes the codes in the new order. Swatches need no update
// here: they look up their colour by row number when the list repaints.
void RALObserver::SortAndFill(Comparator comparator, bool fill) {
    ColourArray& colours = *m_dialog.colours;
    UI::MultiSelListBox& list = m_dialog.colourList;
    colours.Sort(comparator);
    RedrawPause pause(list.GetWindow());
    for (Ny::Int32 i = 1; i <= colours.GetCount(); ++i) {  // a full list refuses rows past 0x7FFF
        const Ny::Int16 row = fill ? list.AppendItem() : Ny::Int16(i);
        list.SetTabFieldText(row, 2, colours[i].code);
    }
}

// Darkest first. The sort is stable, so colours of equal brightness keep the order they had
// before, such as the order by code from opening.
int RALObserver::CompareByBrightness(const RalData& a, const RalData& b) {
    const Ny::UInt16 x = Brightness(a), y = Brightness(b);
    return x == y ? 0 : x < y ? -1 : 1;
}

// Codes compare as text, not as numbers: "RAL 1000" comes before "RAL 900" because '1' is below
// '9'.
int RALObserver::CompareByCode(const RalData& a, const RalData& b) {
    return ch03Manager::CompareStrings(a.code, b.code, ch03Manager::kIgnoreCase);
}

// Owner drawing of the swatch column: a sunken frame, 30 pixels wide and centred, filled
// with the row's colour. Nothing may leave the handler: it runs inside the window's painting.
void RALObserver::ListBoxItemUpdate(const UI::ListBoxUpdateEvent& event) {
    try {
        if (event.GetSource() != &m_dialog.colourList || event.IsSeparator()) return;
        RECT swatch;
        // A width of 52 puts the frame from 11 to 41.
        swatch.left = (event.GetWidth() - 30) / 2;
        swatch.right = swatch.left + 30;
        swatch.top = 2;
        swatch.bottom = event.GetHeight() - 2;
        HDC dc = event.GetDrawContext();
        // BF_ADJUST shrinks the rectangle to the inside of the frame, so the fill below does not
        // paint over the edge.
        DrawEdge(dc, &swatch, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        const RALDialog& dialog = static_cast<const RALDialog&>(event.GetSource()->GetPanel());
        const RalData& colour = (*dialog.colours)[event.GetListItem()];
        // Only the low byte of each component is shown: 300 is painted as 44.
        HBRUSH brush = CreateSolidBrush(RGB(colour.red & 0xFF, colour.green & 0xFF, colour.blue & 0xFF));
        if (!brush) return;
        FillRect(dc, &swatch, brush);
        // A brush is made for each painted row, so keeping it would use up the process's GDI
        // handles.
        DeleteObject(brush);
    } catch (...) {
    }
}
