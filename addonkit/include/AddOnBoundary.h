// The command add-on boundary: everything a host and a command add-on agree on, and all that
// either side includes from the other. The module frame (AddOnFrame.h) builds on it; a host
// includes this header and nothing else of addonkit/. It holds the two exports' types and the
// entry table's signatures; the host table's slots, their signatures, the request and result
// codes (AddOnHostApi.h) and the records (AddOnRecords.h) are declared in their own headers,
// included here.
//
// Naming: every function type at the boundary is `<Operation>Fn`.
#pragma once
#include <cstdint>
#include "AddOnHostApi.h"

extern "C" {
// The exports (undecorated cdecl names) as a host looks them up with GetProcAddress.
using GetExportedFuncAddrsFn = int32_t (*)(AddOnEntryTable* table);
using SetImportedFuncAddrsFn = int32_t (*)(const HostFunctionTable* table);

// The four entries of AddOnEntryTable, in its order.
using DescribeAddOnFn = int32_t (*)(AddOnDescription* record);
using RegisterMenuCommandFn = int32_t (*)();
using InstallMenuHandlerFn = int32_t (*)(int32_t token);
using ReleaseAddOnFn = int32_t (*)();
}
