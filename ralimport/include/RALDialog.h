// The colour dialog: a list of swatches and codes, sortable by brightness or by code, with
// the file's copyright text below; and the observer that handles its events.
#pragma once
#include "RalImport.h"
#include "UIListBox.h"

class RALDialog : public UI::ModalDialog {
public:
    enum : Ny::Int16 { kOk = 1, kCancel = 2, kPrompt = 3, kColourHeader = 4, kCodeHeader = 5, kList = 6, kCopyright = 7 };

    // Built on the dialog resource of the current resource module.
    RALDialog(Ny::Int16 resourceId, ColourArray* colours, SelectionArray* selection, const char* copyright);
    ~RALDialog() override;

    UI::Button okButton;
    UI::Button cancelButton;
    UI::LeftText promptText;
    UI::Button colourHeader;
    UI::Button codeHeader;
    UI::MultiSelListBox colourList;
    UI::LeftText copyrightText;
    Ny::StringFB<256> copyright;  // grows past its room, so the file's text is kept whole
    ColourArray* colours;
    SelectionArray* selection;
};

class RALObserver : public UI::PanelObserver,
                    public UI::ButtonItemObserver,
                    public UI::ListBoxObserver,
                    public UI::CompoundItemObserver {
public:
    using Comparator = int (*)(const RalData& a, const RalData& b);

    explicit RALObserver(RALDialog& dialog);
    ~RALObserver() override;

    void PanelOpened(const UI::PanelOpenEvent& event) override;
    void PanelClosed(const UI::PanelCloseEvent& event) override;
    void ButtonClicked(const UI::ButtonClickEvent& event) override;
    void ListBoxItemUpdate(const UI::ListBoxUpdateEvent& event) override;

    // Sorts the colours; appends the rows (fill) or rewrites their codes. Row i shows colour i.
    void SortAndFill(Comparator comparator, bool fill);
    static int CompareByBrightness(const RalData& a, const RalData& b);
    static int CompareByCode(const RalData& a, const RalData& b);

private:
    void ConfirmSelection();

    RALDialog& m_dialog;
};
