// What the parts of the library tell each other and nobody else.
#pragma once
#include <exception>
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
// not stop the others. The first exception is thrown again once all were told: a modal
// dialog ends with it (ModalDialog::Invoke). Painting uses PaintEach instead.
template <class T, class Notify>
void NotifyEach(const std::vector<ItemObserver*>& observers, Notify notify) {
    const std::vector<ItemObserver*> copy = observers;  // a handler may detach
    std::exception_ptr first;
    for (ItemObserver* o : copy)
        if (T* typed = dynamic_cast<T*>(o)) {
            try {
                notify(*typed);
            } catch (...) {
                if (!first) first = std::current_exception();
            }
        }
    if (first) std::rethrow_exception(first);
}

// The same for painting, which the system repeats: a failure leaves the field unpainted.
template <class T, class Notify>
void PaintEach(const std::vector<ItemObserver*>& observers, Notify notify) {
    try {
        NotifyEach<T>(observers, notify);
    } catch (...) {
    }
}

}  // namespace UI
