// List boxes with tab fields (columns), owner-drawn fields and type-ahead. Classes in this file:
//   ListBoxUpdateEvent, ListBoxSelectionEvent, ListBoxObserver, ListBox <- MultiSelListBox
// Rows are numbered from 1. A field spans [begin, end) pixels of the row; an owner-drawn field
// is left to the observers' ListBoxItemUpdate with a device context whose origin is the
// field's top left corner and whose clipping is the field.
#pragma once
#include <string>
#include <vector>
#include "UIDialog.h"

namespace UI {

class ListBox;

class NYDIALOG_API ListBoxUpdateEvent {
public:
    ListBoxUpdateEvent(ListBox& source, Ny::Int16 row, Ny::Int16 field, HDC dc, Ny::Int16 width, Ny::Int16 height,
                       bool selected);
    ListBox* GetSource() const { return &m_source; }
    Ny::Int16 GetListItem() const { return m_row; }
    Ny::Int16 GetTabFieldIndex() const { return m_field; }
    HDC GetDrawContext() const { return m_dc; }
    Ny::Int16 GetWidth() const { return m_width; }
    Ny::Int16 GetHeight() const { return m_height; }
    bool IsSelected() const { return m_selected; }
    bool IsSeparator() const;

private:
    ListBox& m_source;
    Ny::Int16 m_row, m_field;
    HDC m_dc;
    Ny::Int16 m_width, m_height;
    bool m_selected;
};

class NYDIALOG_API ListBoxSelectionEvent {
public:
    explicit ListBoxSelectionEvent(ListBox& source) : m_source(source) {}
    ListBox* GetSource() const { return &m_source; }

private:
    ListBox& m_source;
};

class NYDIALOG_API ListBoxObserver : public ListBoxDragSourceObserver, public ListBoxDropTargetObserver {
public:
    virtual void ListBoxSelectionChanged(const ListBoxSelectionEvent& event);
    virtual void ListBoxDoubleClicked(const ListBoxSelectionEvent& event);
    virtual void ListBoxItemUpdate(const ListBoxUpdateEvent& event);
};

class NYDIALOG_API ListBox : public Item {
public:
    enum Justification : Ny::Int16 { kLeft = 0, kCenter = 256, kRight = 512 };
    enum Truncation : Ny::Int16 { kNoTruncate = 0, kEndTruncate = 4096 };

    ListBox(Panel& panel, Ny::Int16 id);
    ~ListBox() override;

    // Columns.
    void SetTabFieldCount(Ny::Int16 count);
    Ny::Int16 GetTabFieldCount() const { return Ny::Int16(m_fields.size()); }
    void SetTabFieldProperties(Ny::Int16 field, Ny::Int16 begin, Ny::Int16 end, Ny::Int16 justification,
                               Ny::Int16 truncation);
    void SetTabFieldOwnerDrawFlag(Ny::Int16 field, bool ownerDrawn);
    void SetTabFieldToSearch(Ny::Int16 field);  // type-ahead looks at this field; 0: none
    Ny::Int16 GetItemWidth() const;
    Ny::Int16 GetItemHeight() const;

    // Rows.
    Ny::Int16 AppendItem();  // the new row's number
    Ny::Int16 AppendSeparator();
    void DeleteItem(Ny::Int16 row);
    void DeleteAllItems();
    Ny::Int16 GetItemCount() const { return Ny::Int16(m_rows.size()); }  // at most 0x7FFF
    bool IsSeparator(Ny::Int16 row) const;
    void SetTabFieldText(Ny::Int16 row, Ny::Int16 field, const char* text);
    const char* GetTabFieldText(Ny::Int16 row, Ny::Int16 field) const;  // empty for a bad row or field

    // Selection.
    void SelectItem(Ny::Int16 row);
    void DeselectItem(Ny::Int16 row);
    void DeselectAll();
    bool IsSelected(Ny::Int16 row) const;
    Ny::Int16 GetSelectedCount() const;
    // Writes up to `capacity` selected row numbers in ascending order; answers how many.
    Ny::Int16 GetSelectedItems(Ny::Int16* rows, Ny::Int16 capacity) const;
    // Type-ahead: selects the first row whose search field starts with `prefix` (case folded).
    Ny::Int16 SearchAndSelect(const char* prefix);

    // Draws row `row` into `dc` at `bounds` the way the window paints it.
    void DrawRow(HDC dc, const RECT& bounds, Ny::Int16 row, bool selected, bool focused);

protected:
    virtual bool IsMultipleSelection() const { return false; }

private:
    struct Field {
        Ny::Int16 begin = 0, end = 0, justification = kLeft, truncation = kNoTruncate;
        bool ownerDrawn = false;
    };
    struct Row {
        std::vector<std::string> texts;
        bool separator = false;
        bool selected = false;  // kept here while no window exists
    };

    void Created(HWND window) override;
    void Destroying() override;
    void Command(int notification) override;
    bool ValidRow(Ny::Int16 row) const { return row >= 1 && row <= GetItemCount(); }
    void SetSelected(Ny::Int16 row, bool selected);
    bool WindowSelection(std::vector<int>& indexes) const;
    void NotifySelection(bool doubleClick);
    void DrawField(HDC dc, const RECT& cell, Ny::Int16 row, Ny::Int16 field, bool selected);
    LRESULT CharToItem(char c);

    friend class ListBoxWindow;
    std::vector<Field> m_fields;
    std::vector<Row> m_rows;
    Ny::Int16 m_searchField = 0;
    std::string m_typed;
    DWORD m_lastKeyTime = 0;
};

class NYDIALOG_API MultiSelListBox : public ListBox {
public:
    MultiSelListBox(Panel& panel, Ny::Int16 id) : ListBox(panel, id) {}

protected:
    bool IsMultipleSelection() const override { return true; }
};

}  // namespace UI
