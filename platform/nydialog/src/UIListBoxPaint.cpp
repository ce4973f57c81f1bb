// Painting a list box row: the background, each field's text or its owner's drawing, the focus.
#include "UIDialogInternal.h"

namespace UI {

namespace {

// Paints a list box row in layers: the background across its full width, then the fields, then the
// focus rectangle on top. DrawRow turns field positions into cells and passes them to DrawField,
// which lets the observers paint an owner-drawn cell and otherwise draws a separator line or the
// text. TextFormat supplies the flags for that text; a justification other than centre or right
// leaves it at the left.
UINT TextFormat(Ny::Int16 justification, Ny::Int16 truncation) {
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if (justification == ListBox::kCenter) format |= DT_CENTER;
    else if (justification == ListBox::kRight) format |= DT_RIGHT;
    if (truncation == ListBox::kEndTruncate) format |= DT_END_ELLIPSIS;
    return format;
}

}  // namespace

void ListBox::DrawRow(HDC dc, const RECT& bounds, Ny::Int16 row, bool selected, bool focused) {
    FillRect(dc, &bounds, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    if (m_fields.empty()) {
        DrawField(dc, bounds, row, 1, selected);
    } else {
        for (Ny::Int32 n = 1; n <= GetTabFieldCount(); ++n) {  // 32 bits: 0x7FFF fields may be set
            const Ny::Int16 field = Ny::Int16(n);
            const Field& f = m_fields[field - 1];
            // Field positions count from the row's left edge: in a row starting at 10, a field
            // from 40 to 90 gives a cell from 50 to 100. A cell past the row's right edge is cut
            // there, and one left without width is skipped.
            RECT cell = {bounds.left + f.begin, bounds.top, bounds.left + f.end, bounds.bottom};
            if (cell.right > bounds.right) cell.right = bounds.right;
            if (cell.right > cell.left) DrawField(dc, cell, row, field, selected);
        }
    }
    SelectObject(dc, oldFont);
    if (focused) DrawFocusRect(dc, &bounds);
}

void ListBox::DrawField(HDC dc, const RECT& cell, Ny::Int16 row, Ny::Int16 field, bool selected) {
    // The count is tested first, so a field number beyond it never indexes m_fields; a list
    // without fields comes here with field 1.
    const bool ownerDrawn = field <= GetTabFieldCount() && m_fields[field - 1].ownerDrawn;
    if (ownerDrawn) {
        const int saved = SaveDC(dc);
        POINT origin;
        OffsetViewportOrgEx(dc, cell.left, cell.top, &origin);
        // Clip coordinates are logical, so this must follow the origin shift: a cell from 40 to
        // 200 is clipped as 0 to 160. RestoreDC undoes both.
        IntersectClipRect(dc, 0, 0, cell.right - cell.left, cell.bottom - cell.top);
        const ListBoxUpdateEvent event(*this, row, field, dc, Ny::Int16(cell.right - cell.left),
                                       Ny::Int16(cell.bottom - cell.top), selected);
        PaintEach<ListBoxObserver>(Observers(), [&](ListBoxObserver& o) { o.ListBoxItemUpdate(event); });
        RestoreDC(dc, saved);
        return;
    }
    if (IsSeparator(row)) {
        // One pixel high: top 0 and bottom 18 fill y 9 only.
        RECT line = {cell.left, (cell.top + cell.bottom) / 2, cell.right, (cell.top + cell.bottom) / 2 + 1};
        FillRect(dc, &line, GetSysColorBrush(COLOR_GRAYTEXT));
        return;
    }
    const Field defaults;
    const Field& f = field <= GetTabFieldCount() ? m_fields[field - 1] : defaults;
    RECT text = {cell.left + 3, cell.top, cell.right - 3, cell.bottom};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawTextA(dc, GetTabFieldText(row, field), -1, &text, TextFormat(f.justification, f.truncation));
}

}  // namespace UI
