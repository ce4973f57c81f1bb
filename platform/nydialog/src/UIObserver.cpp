// Default handlers of the observers (they do nothing) and the compound observer.
#include "UIDialog.h"
#include "UIListBox.h"

namespace UI {

// Gives the observers' handlers empty bodies, so that a derived observer overrides just the events
// it wants. The compound observer registers itself with a panel's items one by one, and leaves
// them the same way.
PanelObserver::~PanelObserver() = default;
void PanelObserver::PanelOpened(const PanelOpenEvent&) {}
void PanelObserver::PanelClosed(const PanelCloseEvent&) {}
ItemObserver::~ItemObserver() = default;
void ButtonItemObserver::ButtonClicked(const ButtonClickEvent&) {}
void ListBoxObserver::ListBoxSelectionChanged(const ListBoxSelectionEvent&) {}
void ListBoxObserver::ListBoxDoubleClicked(const ListBoxSelectionEvent&) {}
void ListBoxObserver::ListBoxItemUpdate(const ListBoxUpdateEvent&) {}

// Covers the items the panel holds at the time of the call; one added later has to be attached
// separately.
void CompoundItemObserver::AttachToAllItems(Panel& panel) {
    for (Item* item : panel.GetItems()) item->Attach(*this);
}

void CompoundItemObserver::DetachFromAllItems(Panel& panel) {
    for (Item* item : panel.GetItems()) item->Detach(*this);
}

}  // namespace UI
