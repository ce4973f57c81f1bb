// The engine module frame, compiled into each engine module (link the `enginekit` object
// library). It carries DllMain (resource registration with the host and its restore), the
// three exports the host binds by name, the interface registry with the add-on manager
// interface (id 204) and the module's copy of the host table.
//
// A module adds only its own definition, once, in one of its files:
//
//     static const EngineEntry kEntries[] = { EntryA, EntryB, ... };
//     const EngineModuleDefinition kEngineModule = { kEntries, 5, 3, true };
//
// and its resource description (TCNF 32500, MDID 32500, STRS 32500 and 128).
//
// What the host sees of it (exports, entries, records) is EngineBoundary.h.
//
// Classes in this file: EngineModuleDefinition
#pragma once
#include <windows.h>
#include <cstdint>
#include "EngineBoundary.h"

// What differs between the engine modules.
struct EngineModuleDefinition {
    const EngineEntry* entries;  // written into slots 0 .. entryCount - 1, nothing else
    int32_t entryCount;
    int16_t descriptionItem;     // item of STRS 128 that GetAddOnDescription copies
    bool keepsHostTable;         // true: SetImportedFuncAddrs copies the 107-slot table
};

// Defined by each engine module.
extern const EngineModuleDefinition kEngineModule;

// String lists every engine module carries.
enum : int16_t { kNameList = 32500, kNameItem = 1, kEngineStringList = 128 };

// The module handle the system passed at attach (null before).
HMODULE EngineModuleHandle();

// The module's copy of the host table; null until SetImportedFuncAddrs got a table (and
// always null for a module that keeps none).
const EngineHostTable* EngineHost();

// Loads item `item` of list `list` (kind 0 STRS, 1 STRF) of this module into buffer
// (at least 256 bytes), with this module made the current resource module around the call.
void LoadModuleString(char* buffer, int16_t list, int16_t item, int16_t kind = 0);
