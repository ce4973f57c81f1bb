// The files the spool engine sends, as the program's intake sees them: a file queued through a
// shortcut of the watched folder takes the shortcut with it when it is deleted after sending,
// so that the folder does not keep a shortcut whose target is gone.
#pragma once
#include "WinSeams.h"
#include <map>
#include <string>

class CIntakeFiles : public CWin32Files {
public:
    // The target (as queued) came from this shortcut file.
    void NoteShortcut(const std::string& target, const std::string& shortcut) { m_shortcuts[target] = shortcut; }
    int Delete(const std::string& path) override;

private:
    std::map<std::string, std::string> m_shortcuts;
};
