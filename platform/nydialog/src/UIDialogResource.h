// The NyUI and NyDH records as the library reads them (formats in UIDialog.h).
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "NyRoot.h"

namespace UI {

enum ItemKind : Ny::UInt16 { kPushButton = 1, kLeftText = 2, kMultiSelListBox = 3 };
enum : Ny::UInt16 { kHeaderStyle = 4 };

struct ItemLayout {
    Ny::Int16 id;
    Ny::UInt16 kind;
    Ny::Int16 left, top;
    Ny::UInt16 width, height;
    Ny::UInt16 style;
    Ny::Int16 parameter1, parameter2;
    std::string text;
    std::string help;
};

struct PanelLayout {
    Ny::UInt16 width = 0, height = 0;
    std::string title;
    std::vector<ItemLayout> items;
};

// False when the record is missing, truncated or of another version.
bool ReadPanelLayout(HMODULE module, Ny::Int16 id, PanelLayout& layout);
bool ParsePanelLayout(const unsigned char* data, size_t size, PanelLayout& layout);
void ParseHelpTexts(const unsigned char* data, size_t size, PanelLayout& layout);

}  // namespace UI
