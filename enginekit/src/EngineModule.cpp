// Module start and stop, the host-table copy and the entry-table export of an engine module.
#include <cstring>
#include "EngineFrame.h"
#include "NyRoot.h"

namespace {

HMODULE g_module = nullptr;
EngineHostTable g_hostTable;
bool g_hostTableSet = false;

// Registers the module's resources with the host without changing which module is current.
void RegisterResources(HMODULE module) {
    HMODULE previous = rsManager::GetCurrentResourceModule();
    rsManager::OpenResourceModule(module);
    rsManager::SetCurrentResourceModule(previous);
}

}  // namespace

HMODULE EngineModuleHandle() { return g_module; }

const EngineHostTable* EngineHost() { return g_hostTableSet ? &g_hostTable : nullptr; }

void LoadModuleString(char* buffer, int16_t list, int16_t item, int16_t kind) {
    HMODULE previous = rsManager::SetCurrentResourceModule(g_module);
    rsManager::LoadIndexedString(buffer, list, item, rsManager::kAnyLanguage, kind);
    rsManager::SetCurrentResourceModule(previous);
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    try {  // nothing may unwind into the loader
        if (reason == DLL_PROCESS_ATTACH) {
            g_module = instance;
            RegisterResources(instance);
        } else if (reason == DLL_PROCESS_DETACH) {
            if (g_module != reinterpret_cast<HMODULE>(-1)) rsManager::CloseResourceModule(g_module);
        }
    } catch (...) {
    }
    return TRUE;
}

extern "C" __declspec(dllexport) EngineEntry* GetExportedFuncAddrs(EngineEntry* table) {
    if (!table) return table;
    for (int32_t i = 0; i < kEngineModule.entryCount; ++i) table[i] = kEngineModule.entries[i];
    return table;
}

extern "C" __declspec(dllexport) int16_t SetImportedFuncAddrs(const EngineHostTable* hostTable) {
    if (kEngineModule.keepsHostTable && hostTable) {
        std::memcpy(&g_hostTable, hostTable, sizeof g_hostTable);
        g_hostTableSet = true;
    }
    return 0;
}
