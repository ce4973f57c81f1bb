// Items of a panel: their state while no window exists, and their controls while it does.
#include <algorithm>
#include "UIDialogInternal.h"
#include "UIDialogResource.h"

namespace UI {

// Registers with the panel and takes the record's text; a number that is not in the record leaves
// the text as it is. The panel must outlive the item, whose destructor calls back into it.
Item::Item(Panel& panel, Ny::Int16 id) : m_panel(panel), m_id(id) {
    if (const ItemLayout* layout = panel.GetItemLayout(id)) m_text = layout->text.c_str();
    panel.AddItem(*this);
}

Item::~Item() { m_panel.RemoveItem(*this); }

const ItemLayout* Item::GetLayout() const { return m_panel.GetItemLayout(m_id); }

void Item::SetText(const char* text) {
    m_text = text ? text : "";
    // Marks the text as set by code: Created then overrides the text that the control got from the
    // record, which otherwise stays.
    m_textSet = true;
    if (m_window) SetWindowTextA(m_window, m_text.GetText());
}

void Item::Enable(bool enabled) {
    m_enabled = enabled;
    if (m_window) EnableWindow(m_window, enabled);
}

void Item::Attach(ItemObserver& observer) {
    if (std::find(m_observers.begin(), m_observers.end(), &observer) == m_observers.end())
        m_observers.push_back(&observer);
}

void Item::Detach(ItemObserver& observer) {
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), &observer), m_observers.end());
}

void Item::Created(HWND window) {
    m_window = window;
    if (m_textSet) SetWindowTextA(window, m_text.GetText());
    EnableWindow(window, m_enabled);
}

void Item::Destroying() { m_window = nullptr; }

void Button::Command(int notification) {
    if (notification == BN_CLICKED) Click();
}

void Button::Click() {
    bool heard = false;
    // Only observers of type ButtonItemObserver turn heard to true; an attached observer of
    // another type does not stop the default close below.
    NotifyEach<ButtonItemObserver>(Observers(), [&](ButtonItemObserver& o) {
        heard = true;
        o.ButtonClicked(ButtonClickEvent(*this));
    });
    // Without an observer, OK and Cancel still close the dialog with their own number.
    if (!heard && (GetId() == 1 || GetId() == 2))
        if (ModalDialog* dialog = dynamic_cast<ModalDialog*>(&GetPanel())) dialog->PostCloseRequest(GetId());
}

}  // namespace UI
