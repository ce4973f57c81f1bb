// CShellIntake over the shortcut resolver and the file functions.
#include "ShellIntake.h"
#include "ShortcutResolver.h"

EPathKind PathKindOf(DWORD dwAttributes) {
    if (dwAttributes == INVALID_FILE_ATTRIBUTES) return kPathMissing;
    if (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) return kPathFolder;
    return (dwAttributes & FILE_ATTRIBUTE_SYSTEM) ? kPathSystemFile : kPathFile;
}

int CShellIntake::ResolveShortcut(const std::string& path, int bNoUI, std::string* pTarget) {
    if (!m_bComReady) return 0;
    return ResolveShortcutFile(m_hOwner, path, bNoUI, pTarget);
}

std::string CShellIntake::ShortPath(const std::string& path) { return ShortPathOf(path); }
