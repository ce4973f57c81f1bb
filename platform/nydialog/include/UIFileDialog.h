// The system's file dialogs. Classes in this file: SystemDialog <- FileDialog.
// A FileDialog offers the file types added as filters (FTM type ids) and tells the chosen file.
#pragma once
#include <vector>
#include "FTM.h"
#include "IOLocation.h"
#include "UIObserver.h"

namespace UI {

class NYDIALOG_API SystemDialog {
public:
    SystemDialog() = default;
    SystemDialog(const SystemDialog&) = delete;
    SystemDialog& operator=(const SystemDialog&) = delete;
    virtual ~SystemDialog();
    // True when the user confirmed a choice.
    virtual bool Invoke() = 0;
};

class NYDIALOG_API FileDialog : public SystemDialog {
public:
    enum Type : Ny::Int32 { kOpenFile = 0, kSaveFile = 1 };

    explicit FileDialog(Ny::Int32 type);
    ~FileDialog() override;

    void SetTitle(const char* title);
    // Adds a filter; false for an unknown type id.
    bool AddFilter(FTM::TypeID type);
    bool Invoke() override;

    Ny::UInt32 GetSelectionCount() const { return m_selected.IsEmpty() ? 0 : 1; }
    // The chosen file; an empty location for any index but 0 or before a confirmed Invoke.
    const IO::Location& GetSelectedFile(Ny::UInt32 index) const;

    // The filter text handed to the system ("name (*.ext)", NUL, "*.ext", NUL ... NUL NUL).
    std::vector<char> BuildFilter() const;

private:
    Ny::Int32 m_type;
    Ny::String m_title;
    std::vector<FTM::TypeID> m_filters;
    IO::Location m_selected;
    IO::Location m_empty;
};

}  // namespace UI
