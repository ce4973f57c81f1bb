// The command add-on frame, compiled into each command add-on (link the `addonkit` object
// library, so that its DllMain and exports land in the module itself). It carries:
//   - DllMain: registers the module's resource file with the resource manager at attach and
//     closes it at detach;
//   - the exports GetExportedFuncAddrs and SetImportedFuncAddrs, and the four entries
//     DescribeAddOn, RegisterMenuCommand, InstallMenuHandler and ReleaseAddOn;
//   - the module's copy of the host table (HostCalls.h wraps its slots) and the context token;
//   - the static binding of the host file library (NyFileBinding.h).
//
// A module adds only its command, once, in one of its files:
//
//     int32_t AddOnCommandHandler(const void* menuParams) { ...; return 0; }
//
// and its resources: STRS 32000 (name, description), 32500 (menu text), 32520 (prompt), MDID
// 32500 and BITMAP 32500. Whatever the handler lets escape reaches the host, so a module
// guards its command itself where it must. The error machinery that only some add-ons carry
// (TCerror.h, AddOnMessages.h) is the separate object library `addonkit_errors`. What the host
// sees of the module (exports, entries, records, host table) is AddOnBoundary.h.
#pragma once
#include <windows.h>
#include "AddOnBoundary.h"

// Defined by each add-on: the menu command's handler that InstallMenuHandler installs.
int32_t AddOnCommandHandler(const void* menuParams);

// String lists every command add-on carries.
enum : int16_t { kAddOnNameList = 32000, kAddOnNameItem = 1, kAddOnDescriptionItem = 2 };

// Module globals.
extern bool hostTableReady;
extern int32_t hostContextToken;
extern HostFunctionTable hostFunctionTable;

// The module's own resource file as the resource manager knows it (null when none).
HMODULE AddOnResourceModule();

// Called by DllMain; a test that links the frame into a program calls them itself.
void AddOnModuleAttach(HMODULE module);
void AddOnModuleDetach();

// Makes the module's resources current for its lifetime and restores the previous ones.
class ModuleResourceScope {
public:
    ModuleResourceScope();
    ~ModuleResourceScope();
    ModuleResourceScope(const ModuleResourceScope&) = delete;
    ModuleResourceScope& operator=(const ModuleResourceScope&) = delete;

private:
    HMODULE m_previous;
};

// Item `item` of STRS list `list` of this module into buffer (at most size - 1 bytes and a
// NUL), with the module's resources current around the look-up; a missing item gives "".
void LoadModuleString(char* buffer, uint32_t size, int16_t list, int16_t item);

// The exports and the entries; their types as the host sees them are in AddOnBoundary.h.
extern "C" __declspec(dllexport) int32_t GetExportedFuncAddrs(AddOnEntryTable* table);
extern "C" __declspec(dllexport) int32_t SetImportedFuncAddrs(const HostFunctionTable* table);
int32_t DescribeAddOn(AddOnDescription* record);
int32_t RegisterMenuCommand();
int32_t InstallMenuHandler(int32_t token);
int32_t ReleaseAddOn();
