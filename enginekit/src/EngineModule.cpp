// Module start and stop, the host-table copy and the entry-table export of an engine module.
#include <cstring>
#include <type_traits>
#include "EngineFrame.h"
#include "NyRoot.h"

namespace {

// Set at process attach, before the resources are registered; null until then.
HMODULE moduleHandle = nullptr;
EngineHostTable hostTable;
// Until this is true the contents of hostTable mean nothing, so EngineHost() answers null instead
// of its address.
bool hostTableSet = false;

// Registers the module's resources with the host without changing which module is current.
void RegisterResources(HMODULE module) {
    HMODULE previous = rsManager::GetCurrentResourceModule();
    rsManager::OpenResourceModule(module);
    rsManager::SetCurrentResourceModule(previous);
}

}  // namespace

HMODULE EngineModuleHandle() { return moduleHandle; }

const EngineHostTable* EngineHost() { return hostTableSet ? &hostTable : nullptr; }

// The string is looked up in the current resource module, so this module is made current for the
// load and the previous one is put back for the caller.
void LoadModuleString(char* buffer, int16_t list, int16_t item, int16_t kind) {
    HMODULE previous = rsManager::SetCurrentResourceModule(moduleHandle);
    rsManager::LoadIndexedString(buffer, list, item, rsManager::kAnyLanguage, kind);
    rsManager::SetCurrentResourceModule(previous);
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    try {  // nothing may unwind into the loader
        if (reason == DLL_PROCESS_ATTACH) {
            moduleHandle = instance;
            RegisterResources(instance);
        } else if (reason == DLL_PROCESS_DETACH) {
            if (moduleHandle != reinterpret_cast<HMODULE>(-1)) rsManager::CloseResourceModule(moduleHandle);
        }
    } catch (...) {
    }
    // TRUE is returned after a caught exception too, so a failed registration does not make the
    // load fail. Thread notifications also end here with nothing done.
    return TRUE;
}

extern "C" __declspec(dllexport) EngineEntry* GetExportedFuncAddrs(EngineEntry* table) {
    if (!table) return table;
    // The caller's table needs room for entryCount entries; whatever lies behind them is left as
    // it was.
    for (int32_t i = 0; i < kEngineModule.entryCount; ++i) table[i] = kEngineModule.entries[i];
    return table;
}

extern "C" __declspec(dllexport) int16_t SetImportedFuncAddrs(const EngineHostTable* table) {
    if (kEngineModule.keepsHostTable && table) {
        // The table is copied, so the caller's own need not outlive the call. A null table, or a
        // module that keeps none, changes nothing and still gets 0.
        std::memcpy(&hostTable, table, sizeof hostTable);
        hostTableSet = true;
    }
    return 0;
}

// Callers reach these exports through GetProcAddress and a cast, which checks no types, so a
// changed signature has to stop the build here.
static_assert(std::is_same<decltype(&GetExportedFuncAddrs), GetExportedFuncAddrsFn>::value,
              "GetExportedFuncAddrs keeps the host's signature");
static_assert(std::is_same<decltype(&SetImportedFuncAddrs), SetImportedFuncAddrsFn>::value,
              "SetImportedFuncAddrs keeps the host's signature");
