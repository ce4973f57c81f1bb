// CIntakeFiles: the sent file, then its shortcut.
#include "IntakeFiles.h"

int CIntakeFiles::Delete(const std::string& path) {
    const int ok = CWin32Files::Delete(path);
    auto it = m_shortcuts.find(path);
    if (it == m_shortcuts.end()) return ok;
    if (ok) DeleteFileA(it->second.c_str());   // only once the target was sent and is gone
    m_shortcuts.erase(it);
    return ok;
}
