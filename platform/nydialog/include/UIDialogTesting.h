// Acting on dialogs without a user, for tests and for scripted runs of the host.
// A modal script runs inside each modal dialog once it is open (after its observers heard
// PanelOpened), from the dialog's own message loop; it acts as the user would: it selects
// rows, types, clicks items. A script that does not close the dialog leaves it to the user.
// File dialog answers are taken in order by the next FileDialog::Invoke calls, which then show
// nothing.
#pragma once
#include "UIFileDialog.h"
#include "UIListBox.h"

namespace UI {
namespace Testing {

using ModalScript = void (*)(ModalDialog& dialog, void* context);

// Null: dialogs wait for the user.
NYDIALOG_API void SetModalScript(ModalScript script, void* context);

// Sends the item's click through its window (BN_CLICKED), as a mouse click would.
NYDIALOG_API bool ClickItem(Panel& panel, Ny::Int16 id);
// Types `text` into the list box's window, one WM_CHAR each.
NYDIALOG_API void TypeKeys(ListBox& list, const char* text);
// The first list box among the panel's items, or null.
NYDIALOG_API ListBox* FindListBox(Panel& panel);

// The next FileDialog::Invoke chooses `path`; a null path cancels it.
NYDIALOG_API void AnswerFileDialog(const char* path);
NYDIALOG_API void ClearFileDialogAnswers();
// Filter text (the parts joined with '|') and count of the last answered file dialog.
NYDIALOG_API const char* LastFileDialogFilter();
NYDIALOG_API Ny::Int32 FileDialogCount();

// A 32-bit bitmap in a memory device context, for reading back what an owner-draw handler drew.
class MemoryCanvas {
public:
    MemoryCanvas(int width, int height) : m_dc(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // top-down rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_old = SelectObject(m_dc, m_bitmap);
    }
    ~MemoryCanvas() {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;

    HDC DC() const { return m_dc; }
    COLORREF Pixel(int x, int y) const { return GetPixel(m_dc, x, y); }

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
};

}  // namespace Testing
}  // namespace UI
