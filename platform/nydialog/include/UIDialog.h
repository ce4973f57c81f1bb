// Panels and modal dialogs built from a module's NyUI resource, and their simple items.
// Classes in this file: Panel <- ModalDialog; Item <- Button, LeftText.
//
// NyUI record (all little-endian, texts Windows-1251 with a NUL):
//   u32 byte count of what follows, u16 version (1), u16 width, u16 height (client area,
//   pixels), u16 item count, title text, then per item: u16 kind (1 push button, 2 left-aligned
//   static text, 3 multiple-selection list box), i16 left, i16 top, u16 width, u16 height,
//   u16 style (buttons: 4 header look), i16 parameter 1, i16 parameter 2 (list boxes: flags
//   and row height), text. Items are numbered from 1 in record order; 1 and 2 answer Enter and Esc.
// NyDH record of the same id: u32 byte count, u16 count, then u16 item and text per entry;
// a non-empty text becomes the item's tooltip.
//
// Items are members of the dialog built after it; their windows exist while the dialog is open.
#pragma once
#include <windows.h>
#include <exception>
#include <vector>
#include "UIObserver.h"

namespace UI {

struct ItemLayout;
struct PanelLayout;

class NYDIALOG_API Item {
public:
    Item(Panel& panel, Ny::Int16 id);
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;
    virtual ~Item();

    Ny::Int16 GetId() const { return m_id; }
    Panel& GetPanel() const { return m_panel; }
    HWND GetWindow() const { return m_window; }
    const ItemLayout* GetLayout() const;

    void SetText(const char* text);
    const char* GetText() const { return m_text.GetText(); }
    void Enable(bool enabled);
    bool IsEnabled() const { return m_enabled; }

    void Attach(ItemObserver& observer);
    void Detach(ItemObserver& observer);

protected:
    const std::vector<ItemObserver*>& Observers() const { return m_observers; }
    // The panel's window came or went: the item's control exists now, or is about to go.
    virtual void Created(HWND window);
    virtual void Destroying();
    virtual void Command(int notification) {}

private:
    friend class Panel;

    Panel& m_panel;
    Ny::Int16 m_id;
    HWND m_window = nullptr;
    Ny::String m_text;
    bool m_textSet = false;
    bool m_enabled = true;
    std::vector<ItemObserver*> m_observers;
};

class NYDIALOG_API Button : public Item {
public:
    Button(Panel& panel, Ny::Int16 id) : Item(panel, id) {}
    void Click();  // what a click of the user does

private:
    void Command(int notification) override;
};

class NYDIALOG_API LeftText : public Item {
public:
    LeftText(Panel& panel, Ny::Int16 id) : Item(panel, id) {}
};

class NYDIALOG_API Panel {
public:
    // Reads NyUI and NyDH resource `resourceId` of `module` (the current resource module of
    // the root library when null). A missing or damaged resource leaves the id 0.
    explicit Panel(Ny::Int16 resourceId, HMODULE module = nullptr);
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;
    virtual ~Panel();

    Ny::Int16 GetId() const { return m_id; }
    HWND GetWindow() const { return m_window; }
    const char* GetTitle() const;
    Ny::Int16 GetItemCount() const;

    void Attach(PanelObserver& observer);
    void Detach(PanelObserver& observer);

    // The item object built for `id`, or null.
    Item* FindItem(Ny::Int16 id) const;
    const std::vector<Item*>& GetItems() const { return m_items; }
    const ItemLayout* GetItemLayout(Ny::Int16 id) const;
    const char* GetHelpText(Ny::Int16 id) const;  // the item's NyDH text, or ""

protected:
    // The window of the open panel: builds the controls and tells the observers.
    void WindowCreated(HWND window);
    void WindowClosing(Ny::Int16 response);
    void WindowDestroyed();
    bool Dispatch(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

private:
    friend class Item;
    void AddItem(Item& item);
    void RemoveItem(Item& item);
    void CreateTooltips();

    Ny::Int16 m_id = 0;
    PanelLayout* m_layout = nullptr;
    HWND m_window = nullptr;
    HWND m_tooltip = nullptr;
    HFONT m_font = nullptr;
    std::vector<Item*> m_items;
    std::vector<PanelObserver*> m_observers;
};

class NYDIALOG_API ModalDialog : public Panel {
public:
    explicit ModalDialog(Ny::Int16 resourceId, HMODULE module = nullptr);
    ~ModalDialog() override;

    enum : Ny::Int16 { kFailedResponse = -1 };

    // Runs the dialog until a close request; true when the response was 1. A dialog whose
    // resource is missing returns false at once. An exception out of a handler ends the dialog
    // with kFailedResponse and is thrown again from here, once the system's frames are left.
    bool Invoke();
    // Closes the dialog with `response` once the current handler has returned.
    void PostCloseRequest(Ny::Int16 response);
    Ny::Int16 GetResponse() const { return m_response; }

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void EndWithFailure(HWND window, std::exception_ptr failure);

    Ny::Int16 m_response = 0;
    std::exception_ptr m_failure;  // the first exception out of a handler, until Invoke throws it
};

}  // namespace UI
