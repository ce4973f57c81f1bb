// The resource manager for the native fuzz build: one module, the VR engine's scene template
// (STRF 500 as its resource description holds it); every other list is missing.
#include <algorithm>
#include <cstring>
#include "rsManager.h"

namespace {
#include "PanoweaveTemplate.inc"
HMODULE g_current = nullptr;
}  // namespace

void rsManager::OpenResourceModule(HMODULE) {}
void rsManager::CloseResourceModule(HMODULE) {}
bool rsManager::IsOpen(HMODULE) { return true; }
HMODULE rsManager::GetCurrentResourceModule() { return g_current; }

HMODULE rsManager::SetCurrentResourceModule(HMODULE module) {
    HMODULE previous = g_current;
    g_current = module;
    return previous;
}

Ny::UInt16 rsManager::LoadIndexedString(char* buffer, Ny::Int16 list, Ny::Int16 item, Ny::Int16, Ny::Int16 kind) {
    if (!buffer) return 0;
    buffer[0] = 0;
    const int count = int(sizeof kTemplateLines / sizeof kTemplateLines[0]);
    if (kind != kFormatList || list != 500 || item < 1 || item > count) return 0;
    const size_t length = std::min<size_t>(std::strlen(kTemplateLines[item - 1]), kMaxIndexedString - 1);
    std::memcpy(buffer, kTemplateLines[item - 1], length);
    buffer[length] = 0;
    return 1;
}
