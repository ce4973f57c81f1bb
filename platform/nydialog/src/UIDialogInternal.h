// What the parts of the library tell each other and nobody else.
#pragma once
#include "UIListBox.h"

namespace UI {

class ModalDialog;

// Runs the test or host script of an open modal dialog, if one is set.
void RunModalScript(ModalDialog& dialog);

// The list box's side of the panel window's messages.
class ListBoxWindow {
public:
    static void Measure(ListBox& list, MEASUREITEMSTRUCT& item);
    static void Draw(ListBox& list, const DRAWITEMSTRUCT& item);
    static LRESULT CharToItem(ListBox& list, char c) { return list.CharToItem(c); }
};

// Calls `notify` for each observer of the list that is of type T; a throwing observer does
// not stop the others, and nothing passes into the system's window procedure.
template <class T, class Notify>
void NotifyEach(const std::vector<ItemObserver*>& observers, Notify notify) {
    const std::vector<ItemObserver*> copy = observers;  // a handler may detach
    for (ItemObserver* o : copy)
        if (T* typed = dynamic_cast<T*>(o)) {
            try {
                notify(*typed);
            } catch (...) {
            }
        }
}

}  // namespace UI
