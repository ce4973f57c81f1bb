// The system's own text for a Windows error number, for messages that a person reads.
#pragma once
#include <windows.h>
#include <string>

// "error 193: <the system's message>" in UTF-8; `insert` replaces a "%1" in the message
// (usually the file it is about).
std::string SystemErrorText(DWORD code, const std::string& insert = std::string());
