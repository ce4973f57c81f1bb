// The shell's shortcut object: a shortcut file's target, in its short (8.3) form.
#pragma once
#include <windows.h>
#include <string>

// 1 and the target's short path when the shortcut loads, resolves and names an existing file or
// folder whose path fits MAX_PATH; 0 otherwise. bNoUI: never a search window (for the scan,
// which runs from a timer with nobody to answer it). COM must be initialised on the thread.
int ResolveShortcutFile(HWND hOwner, const std::string& path, int bNoUI, std::string* pTarget);
// The short form of an existing path, or the path itself when the system has none.
std::string ShortPathOf(const std::string& path);
