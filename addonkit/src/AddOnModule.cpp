// Module start and stop of a command add-on: its resource file is registered with the
// resource manager while the module is attached, and made current only around its look-ups.
#include <cstring>
#include "AddOnFrame.h"
#include "NyRoot.h"

bool hostTableReady = false;
int32_t hostContextToken = 0;
HostFunctionTable hostFunctionTable;

namespace {
HMODULE resourceModule = nullptr;  // the resource manager's identifier of our file; null: none
}

HMODULE AddOnResourceModule() { return resourceModule; }

void AddOnModuleAttach(HMODULE module) {
    rsManager::OpenResourceModule(module);  // registers it; the current one stays current
    resourceModule = module;
}

void AddOnModuleDetach() {
    if (!resourceModule) return;
    rsManager::CloseResourceModule(resourceModule);
    resourceModule = nullptr;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) AddOnModuleAttach(instance);
    else if (reason == DLL_PROCESS_DETACH) AddOnModuleDetach();
    return TRUE;
}

ModuleResourceScope::ModuleResourceScope()
    : m_previous(rsManager::SetCurrentResourceModule(resourceModule)) {}

ModuleResourceScope::~ModuleResourceScope() { rsManager::SetCurrentResourceModule(m_previous); }

void LoadModuleString(char* buffer, uint32_t size, int16_t list, int16_t item) {
    if (size == 0) return;
    char text[rsManager::kMaxIndexedString] = "";
    {
        ModuleResourceScope scope;
        rsManager::LoadIndexedString(text, list, item, rsManager::kAnyLanguage, rsManager::kStringList);
    }
    ch03Manager::CopyText(buffer, text, size);
}
