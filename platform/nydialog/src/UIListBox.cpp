// List box rows, fields and selection. The rows and their texts live here; the list box
// window holds one entry per row (no strings) and, while it exists, the selection.
#include <cstring>
#include "UIDialogInternal.h"
#include "UIDialogResource.h"

namespace UI {

namespace {
const char kEmpty[] = "";
const DWORD kTypeAheadPause = 1000;  // ms after which typing starts a new prefix
}  // namespace

ListBoxUpdateEvent::ListBoxUpdateEvent(ListBox& source, Ny::Int16 row, Ny::Int16 field, HDC dc, Ny::Int16 width,
                                       Ny::Int16 height, bool selected)
    : m_source(source), m_row(row), m_field(field), m_dc(dc), m_width(width), m_height(height), m_selected(selected) {}

bool ListBoxUpdateEvent::IsSeparator() const { return m_source.IsSeparator(m_row); }

ListBox::ListBox(Panel& panel, Ny::Int16 id) : Item(panel, id) {}
ListBox::~ListBox() = default;

// Fields that remain keep their properties when the count changes; a negative count is taken as 0.
void ListBox::SetTabFieldCount(Ny::Int16 count) { m_fields.resize(count > 0 ? count : 0); }

void ListBox::SetTabFieldProperties(Ny::Int16 field, Ny::Int16 begin, Ny::Int16 end, Ny::Int16 justification,
                                    Ny::Int16 truncation) {
    if (field < 1 || field > GetTabFieldCount()) return;
    Field& f = m_fields[field - 1];
    f.begin = begin;
    f.end = end;
    f.justification = justification;
    f.truncation = truncation;
}

void ListBox::SetTabFieldOwnerDrawFlag(Ny::Int16 field, bool ownerDrawn) {
    if (field >= 1 && field <= GetTabFieldCount()) m_fields[field - 1].ownerDrawn = ownerDrawn;
}

void ListBox::SetTabFieldToSearch(Ny::Int16 field) { m_searchField = field; }

Ny::Int16 ListBox::GetItemWidth() const {
    RECT client;
    // With a window the real client width counts, which already excludes border and scroll bar.
    // Without one it is estimated from the record: a width of 200 with edges of 2 and a scroll bar
    // of 17 gives 200 - 4 - 17 = 179.
    if (GetWindow() && GetClientRect(GetWindow(), &client)) return Ny::Int16(client.right);
    const ItemLayout* layout = GetLayout();
    return layout ? Ny::Int16(layout->width - 2 * GetSystemMetrics(SM_CXEDGE) - GetSystemMetrics(SM_CXVSCROLL)) : 0;
}

Ny::Int16 ListBox::GetItemHeight() const {
    const ItemLayout* layout = GetLayout();
    return layout && layout->parameter2 > 0 ? layout->parameter2 : 20;
}

Ny::Int16 ListBox::AppendItem() {
    // Row numbers are signed 16-bit, so 0x7FFF (32767) rows is the limit; 0 reports a full list,
    // as rows count from 1.
    if (m_rows.size() >= 0x7FFF) return 0;
    m_rows.emplace_back();
    // Window entry and row must stay at the same position: row n is entry n - 1. The value passed
    // is only item data; Draw goes by the entry's index, so deleting a row needs no renumbering.
    if (GetWindow()) SendMessageA(GetWindow(), LB_ADDSTRING, 0, LPARAM(m_rows.size()));
    return GetItemCount();
}

Ny::Int16 ListBox::AppendSeparator() {
    const Ny::Int16 row = AppendItem();
    // A separator takes a row number like any other row; only the flag sets it apart.
    if (row) m_rows[row - 1].separator = true;
    return row;
}

void ListBox::DeleteItem(Ny::Int16 row) {
    if (!ValidRow(row)) return;
    if (GetWindow()) SendMessageA(GetWindow(), LB_DELETESTRING, row - 1, 0);
    m_rows.erase(m_rows.begin() + (row - 1));
}

void ListBox::DeleteAllItems() {
    if (GetWindow()) SendMessageA(GetWindow(), LB_RESETCONTENT, 0, 0);
    m_rows.clear();
}

bool ListBox::IsSeparator(Ny::Int16 row) const { return ValidRow(row) && m_rows[row - 1].separator; }

void ListBox::SetTabFieldText(Ny::Int16 row, Ny::Int16 field, const char* text) {
    // A text may be set for a field beyond GetTabFieldCount, up to 64; the vector grows to the
    // highest field set. Setting field 3 of a fresh row makes three texts, the first two empty.
    if (!ValidRow(row) || field < 1 || field > 64) return;
    std::vector<std::string>& texts = m_rows[row - 1].texts;
    if (texts.size() < size_t(field)) texts.resize(field);
    texts[field - 1] = text ? text : "";
    RECT bounds;
    if (GetWindow() && SendMessageA(GetWindow(), LB_GETITEMRECT, row - 1, LPARAM(&bounds)) != LB_ERR)
        InvalidateRect(GetWindow(), &bounds, FALSE);
}

const char* ListBox::GetTabFieldText(Ny::Int16 row, Ny::Int16 field) const {
    if (!ValidRow(row) || field < 1) return kEmpty;
    const std::vector<std::string>& texts = m_rows[row - 1].texts;
    return size_t(field) <= texts.size() ? texts[field - 1].c_str() : kEmpty;
}

void ListBox::SetSelected(Ny::Int16 row, bool selected) {
    if (!ValidRow(row)) return;
    // In a single-selection list the stored flags of the other rows are cleared first, so that at
    // most one remains set.
    if (!IsMultipleSelection() && selected)
        for (Row& r : m_rows) r.selected = false;
    m_rows[row - 1].selected = selected;
    HWND w = GetWindow();
    if (!w) return;
    if (IsMultipleSelection()) {
        SendMessageA(w, LB_SETSEL, selected, row - 1);
    } else {
        SendMessageA(w, LB_SETCURSEL, selected ? row - 1 : -1, 0);
    }
}

void ListBox::SelectItem(Ny::Int16 row) { SetSelected(row, true); }
void ListBox::DeselectItem(Ny::Int16 row) { SetSelected(row, false); }

void ListBox::DeselectAll() {
    for (Row& r : m_rows) r.selected = false;
    if (HWND w = GetWindow()) {
        // Index -1 addresses all entries at once.
        if (IsMultipleSelection()) SendMessageA(w, LB_SETSEL, FALSE, -1);
        else SendMessageA(w, LB_SETCURSEL, WPARAM(-1), 0);
    }
}

bool ListBox::IsSelected(Ny::Int16 row) const {
    if (!ValidRow(row)) return false;
    // While a window exists it is the authority, since the user's clicks do not update
    // Row::selected. LB_GETSEL returns LB_ERR, a negative value, on failure, which counts as not
    // selected.
    if (HWND w = GetWindow()) return SendMessageA(w, LB_GETSEL, row - 1, 0) > 0;
    return m_rows[row - 1].selected;
}

// Row loops count in 32 bits: a full list holds 0x7FFF rows, where a 16-bit counter would
// wrap before it passed the last one.
Ny::Int16 ListBox::GetSelectedCount() const {
    std::vector<int> window;
    if (WindowSelection(window)) return Ny::Int16(window.size());
    Ny::Int32 count = 0;
    for (Ny::Int32 row = 1; row <= GetItemCount(); ++row) count += IsSelected(Ny::Int16(row));
    return Ny::Int16(count);
}

Ny::Int16 ListBox::GetSelectedItems(Ny::Int16* rows, Ny::Int16 capacity) const {
    std::vector<int> window;
    if (WindowSelection(window)) {
        // Window indexes start at 0, rows at 1. With five rows selected and a capacity of 3, the
        // first three are written and 3 is returned.
        const size_t n = window.size() < size_t(capacity > 0 ? capacity : 0) ? window.size() : size_t(capacity);
        for (size_t i = 0; i < n; ++i) rows[i] = Ny::Int16(window[i] + 1);
        return Ny::Int16(n);
    }
    Ny::Int32 written = 0;
    for (Ny::Int32 row = 1; row <= GetItemCount() && written < capacity; ++row)
        if (IsSelected(Ny::Int16(row))) rows[written++] = Ny::Int16(row);
    return Ny::Int16(written);
}

Ny::Int16 ListBox::SearchAndSelect(const char* prefix) {
    const size_t length = prefix ? std::strlen(prefix) : 0;
    if (!length || !m_searchField) return 0;
    for (Ny::Int32 n = 1; n <= GetItemCount(); ++n) {
        const Ny::Int16 row = Ny::Int16(n);
        const std::string start = std::string(GetTabFieldText(row, m_searchField)).substr(0, length);
        // Both sides have the same length when compared; the size test keeps a shorter text from
        // matching. For the prefix "ab", the text "abel" is compared as "ab" and matches, while
        // "a" is passed over.
        if (start.size() == length && ch03Manager::CompareStrings(start.c_str(), prefix, ch03Manager::kIgnoreCase) == 0) {
            DeselectAll();
            SelectItem(row);
            if (HWND w = GetWindow()) {
                // Moving caret and anchor lets arrow keys and Shift selection continue from the
                // found row.
                SendMessageA(w, LB_SETCARETINDEX, row - 1, FALSE);
                SendMessageA(w, LB_SETANCHORINDEX, row - 1, 0);
            }
            return row;
        }
    }
    return 0;
}

LRESULT ListBox::CharToItem(char c) {
    if (!m_searchField || static_cast<unsigned char>(c) < 0x20) return -1;  // the list box's own keys
    const DWORD now = GetTickCount();
    // Unsigned subtraction stays right when GetTickCount wraps to 0.
    if (now - m_lastKeyTime > kTypeAheadPause) m_typed.clear();
    m_lastKeyTime = now;
    m_typed += c;
    Ny::Int16 found = SearchAndSelect(m_typed.c_str());
    // If no row starts with "ab", the search starts over with "b" alone, and m_typed then holds
    // just that key for the next one to extend.
    if (!found && m_typed.size() > 1) {  // a new start with this key
        m_typed.assign(1, c);
        found = SearchAndSelect(m_typed.c_str());
    }
    // Selecting by message sends no LBN_SELCHANGE, so observers have to be told here.
    if (found) NotifySelection(false);
    // -2 tells the list box that the key was fully handled, so it makes no move of its own.
    return -2;
}

void ListBox::NotifySelection(bool doubleClick) {
    NotifyEach<ListBoxObserver>(Observers(), [&](ListBoxObserver& o) {
        if (doubleClick) o.ListBoxDoubleClicked(ListBoxSelectionEvent(*this));
        else o.ListBoxSelectionChanged(ListBoxSelectionEvent(*this));
    });
}

void ListBox::Command(int notification) {
    if (notification == LBN_SELCHANGE) NotifySelection(false);
    if (notification == LBN_DBLCLK) NotifySelection(true);
}

void ListBox::Created(HWND window) {
    Item::Created(window);
    // The entries must all exist before the selection is restored, because a selection message for
    // a missing entry fails.
    for (size_t i = 0; i < m_rows.size(); ++i) SendMessageA(window, LB_ADDSTRING, 0, LPARAM(i + 1));
    for (Ny::Int32 row = 1; row <= GetItemCount(); ++row)
        if (m_rows[row - 1].selected) SetSelected(Ny::Int16(row), true);
}

// The selection is copied back into the rows while the window can still answer; Item::Destroying
// clears the handle that WindowSelection and IsSelected rely on.
void ListBox::Destroying() {
    std::vector<int> window;
    if (WindowSelection(window)) {
        for (Row& r : m_rows) r.selected = false;
        for (int index : window)
            if (index >= 0 && size_t(index) < m_rows.size()) m_rows[index].selected = true;
    } else {
        for (Ny::Int32 row = 1; row <= GetItemCount(); ++row) m_rows[row - 1].selected = IsSelected(Ny::Int16(row));
    }
    Item::Destroying();
}

// The selected indexes (from 0, in order) of a multiple-selection window in two messages
// rather than one per row; false without such a window.
bool ListBox::WindowSelection(std::vector<int>& indexes) const {
    HWND w = GetWindow();
    if (!w || !IsMultipleSelection()) return false;
    const LRESULT count = SendMessageA(w, LB_GETSELCOUNT, 0, 0);
    if (count == LB_ERR || count < 0) return false;
    indexes.resize(size_t(count));
    if (count == 0) return true;
    const LRESULT got = SendMessageA(w, LB_GETSELITEMS, WPARAM(count), LPARAM(indexes.data()));
    if (got == LB_ERR || got < 0) return false;
    // Cut to what was really copied, so that no leftover zeros are read as row 1.
    indexes.resize(size_t(got));
    return true;
}

void ListBoxWindow::Measure(ListBox& list, MEASUREITEMSTRUCT& item) { item.itemHeight = list.GetItemHeight(); }

void ListBoxWindow::Draw(ListBox& list, const DRAWITEMSTRUCT& item) {
    // The system sends -1 for an empty list, which has no row to draw, only the focus to show.
    if (item.itemID == UINT(-1)) {
        if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &item.rcItem);
        return;
    }
    list.DrawRow(item.hDC, item.rcItem, Ny::Int16(item.itemID + 1), item.itemState & ODS_SELECTED,
                 item.itemState & ODS_FOCUS);
}

}  // namespace UI
