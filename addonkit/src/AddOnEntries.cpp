// The two exports and the four entries that the host reaches through the AddOnEntryTable.
#include <cstring>
#include <type_traits>
#include "AddOnFrame.h"
#include "HostCalls.h"

// The table is zeroed first so that the 40 reserved bytes reach the host as zero. Casting to void*
// drops each entry's signature, so the compiler can't catch a mismatch here; the static_asserts at
// the end of the file do that instead.
extern "C" __declspec(dllexport) int32_t GetExportedFuncAddrs(AddOnEntryTable* table) {
    std::memset(table, 0, sizeof *table);
    table->version = kAddOnEntryVersion;
    table->describeAddOn = reinterpret_cast<void*>(&DescribeAddOn);
    table->registerMenuCommand = reinterpret_cast<void*>(&RegisterMenuCommand);
    table->installMenuHandler = reinterpret_cast<void*>(&InstallMenuHandler);
    table->releaseAddOn = reinterpret_cast<void*>(&ReleaseAddOn);
    return 0;
}

extern "C" __declspec(dllexport) int32_t SetImportedFuncAddrs(const HostFunctionTable* table) {
    // All 1564 bytes are copied, so the wrappers in HostCalls.cpp never read the host's own table.
    // The flag is set only after the copy, because Slot treats it as proof that the slots are
    // filled.
    std::memcpy(&hostFunctionTable, table, sizeof hostFunctionTable);
    hostTableReady = true;
    return 0;
}

// Unlike the other entries this returns no error code: 1 means both texts were written, 0 that the
// record was left alone. A missing string still counts as written, as "".
int32_t DescribeAddOn(AddOnDescription* record) {
    if (!hostTableReady || record->filled != 0) return 0;
    LoadModuleString(record->name, sizeof record->name, kAddOnNameList, kAddOnNameItem);
    LoadModuleString(record->description, sizeof record->description, kAddOnNameList, kAddOnDescriptionItem);
    return 1;
}

int32_t RegisterMenuCommand() {
    if (!hostTableReady) return int32_t(kErrNotReady);
    // The code is unsigned and above INT32_MAX, so the cast makes it a negative result.
    MenuRegistration registration;
    std::memset(&registration, 0, sizeof registration);
    registration.menuList = kMenuList;
    registration.promptList = kPromptList;
    registration.position = kMenuPosition;
    // This operation takes no token, so it works before InstallMenuHandler has stored one.
    return HostRegisterMenu(&registration);
}

int32_t InstallMenuHandler(int32_t token) {
    if (!hostTableReady) return int32_t(kErrNotReady);
    // The token must be stored before the next call, since the wrapper reads hostContextToken and
    // passes it as the first argument.
    hostContextToken = token;
    return HostInstallMenuHandler(kMenuList, &AddOnCommandHandler);
}

int32_t ReleaseAddOn() {
    if (!hostTableReady) return int32_t(kErrNotReady);
    // Only the token is cleared. The table copy and hostTableReady stay, so InstallMenuHandler can
    // store a new token without another SetImportedFuncAddrs.
    hostContextToken = 0;
    return 0;
}

// The exports and entries keep the signatures the host calls them with.
static_assert(std::is_same<decltype(&GetExportedFuncAddrs), GetExportedFuncAddrsFn>::value, "GetExportedFuncAddrs");
static_assert(std::is_same<decltype(&SetImportedFuncAddrs), SetImportedFuncAddrsFn>::value, "SetImportedFuncAddrs");
static_assert(std::is_same<decltype(&DescribeAddOn), DescribeAddOnFn>::value, "DescribeAddOn");
static_assert(std::is_same<decltype(&RegisterMenuCommand), RegisterMenuCommandFn>::value, "RegisterMenuCommand");
static_assert(std::is_same<decltype(&InstallMenuHandler), InstallMenuHandlerFn>::value, "InstallMenuHandler");
static_assert(std::is_same<decltype(&ReleaseAddOn), ReleaseAddOnFn>::value, "ReleaseAddOn");
static_assert(std::is_same<decltype(&AddOnCommandHandler), MenuHandlerFn>::value, "the menu command's handler");
