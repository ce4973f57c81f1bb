// The spooling options and their place in the program's profile file, and the rules for the
// watched source directory. Plain functions over a profile file path, testable without a
// window.
//
// Contents:
//   LoadSpoolOptions, SaveSpoolOptions - the options (SpoolOptions.h) in section "Options"
//   ResolveSourcePath      - the typed source path as a full path, or empty when unusable
//   IsValidSourceDirectory - the check of the settings dialog's OK
//   DirectoryFromChosenPath - the directory chooser's result from the file dialog's path
#pragma once
#include "SpoolOptions.h"
#include <string>

// The longest source path accepted; a longer one is invalid, never cut.
const int kMaxSourcePath = 256;

// Missing keys (or a missing file) give the defaults. Flags are 1 for any non-zero value.
void LoadSpoolOptions(const std::string& profilePath, SSpoolOptions* pOptions);
// 1 when every key was written.
int SaveSpoolOptions(const std::string& profilePath, const SSpoolOptions& options);

// A relative path is taken against startDir, a bare drive ("C:") as its root; an empty path
// or one longer than kMaxSourcePath gives the empty string.
std::string ResolveSourcePath(const std::string& typed, const std::string& startDir);
// 1 when the resolved path names an existing directory.
int IsValidSourceDirectory(const std::string& typed, const std::string& startDir);

// The file dialog's full path (folder, "\", "DUMMY") in upper case, with only a trailing
// "\DUMMY" cut off.
std::string DirectoryFromChosenPath(const std::string& chosen);
