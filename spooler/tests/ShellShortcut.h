// Shortcut files for the tests, made with the shell's own shortcut object as the file manager
// makes them (the caller has initialised COM).
#pragma once
#include <string>

bool MakeShortcut(const std::string& link, const std::string& target);
