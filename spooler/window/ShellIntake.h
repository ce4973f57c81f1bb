// The intake's reach into the system (CIntakeSystem, QueueIntake.h): the shell's shortcut
// object, file attributes and short paths. Shortcuts are resolved only while COM is ready.
#pragma once
#include "QueueIntake.h"
#include <windows.h>

// The kind of a path from its attributes (INVALID_FILE_ATTRIBUTES: missing).
EPathKind PathKindOf(DWORD dwAttributes);

class CShellIntake : public CIntakeSystem {
public:
    HWND m_hOwner = nullptr;   // the window a resolving search may show itself over
    bool m_bComReady = false;

    int ResolveShortcut(const std::string& path, int bNoUI, std::string* pTarget) override;
    EPathKind KindOf(const std::string& path) override { return PathKindOf(GetFileAttributesA(path.c_str())); }
    std::string ShortPath(const std::string& path) override;
};
