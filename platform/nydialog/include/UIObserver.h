// Observers of the dialog library and the events they receive. Classes in this file:
//   PanelOpenEvent, PanelCloseEvent, ButtonClickEvent
//   PanelObserver, ItemObserver <- ButtonItemObserver, ListBoxDragSourceObserver,
//   ListBoxDropTargetObserver, CompoundItemObserver; ListBoxObserver (UIListBox.h)
// Handlers run inside the dialog's message loop; the library catches whatever they throw,
// since no exception may pass through the system's window procedures.
#pragma once
#include "NyDialogApi.h"
#include "NyRoot.h"

namespace UI {

class Panel;
class Item;

class NYDIALOG_API PanelOpenEvent {
public:
    explicit PanelOpenEvent(Panel& source) : m_source(source) {}
    Panel& GetSource() const { return m_source; }

private:
    Panel& m_source;
};

class NYDIALOG_API PanelCloseEvent {
public:
    PanelCloseEvent(Panel& source, Ny::Int16 response) : m_source(source), m_response(response) {}
    Panel& GetSource() const { return m_source; }
    Ny::Int16 GetResponse() const { return m_response; }

private:
    Panel& m_source;
    Ny::Int16 m_response;
};

class NYDIALOG_API ButtonClickEvent {
public:
    explicit ButtonClickEvent(Item& source) : m_source(source) {}
    Item* GetSource() const { return &m_source; }

private:
    Item& m_source;
};

class NYDIALOG_API PanelObserver : public virtual Ny::EventObserver {
public:
    ~PanelObserver() override;
    virtual void PanelOpened(const PanelOpenEvent& event);
    virtual void PanelClosed(const PanelCloseEvent& event);
};

class NYDIALOG_API ItemObserver : public virtual Ny::EventObserver {
public:
    ~ItemObserver() override;
};

class NYDIALOG_API ButtonItemObserver : public virtual ItemObserver {
public:
    virtual void ButtonClicked(const ButtonClickEvent& event);
};

class NYDIALOG_API ListBoxDragSourceObserver : public virtual ItemObserver {};
class NYDIALOG_API ListBoxDropTargetObserver : public virtual ItemObserver {};

// Attaches one observer to every item of a panel at once.
class NYDIALOG_API CompoundItemObserver : public virtual ItemObserver {
public:
    void AttachToAllItems(Panel& panel);
    void DetachFromAllItems(Panel& panel);
};

}  // namespace UI
