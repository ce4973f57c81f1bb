// The host operations that the command add-ons call through their copy of the host's
// 391-entry function table: slot numbers, the typed function pointers of the used slots,
// request codes and the result codes the add-ons and the host agree on. Slot n is the pointer
// at byte offset 4n. Every operation takes the context token first, except HostRegisterMenu.
// All are cdecl and return a 32-bit result, 0 for success.
#pragma once
#include <cstdint>
#include "AddOnRecords.h"

enum : int32_t { kHostTableSlots = 391 };

struct HostFunctionTable {
    void* slots[kHostTableSlots];
};
static_assert(sizeof(HostFunctionTable) == 1564, "391 function pointers");
static_assert(alignof(HostFunctionTable) == 4, "HostFunctionTable alignment");

enum HostSlot : int32_t {
    kSlotRegisterMenu = 10,
    kSlotInstallMenuHandler = 31,
    kSlotOpenUndoStep = 55,
    kSlotCloseUndoStep = 56,
    kSlotEnvironmentRequest = 71,
    kSlotUtilityRequest = 73,
    kSlotAttributeCount = 90,
    kSlotGetAttribute = 91,
    kSlotCreateAttribute = 93,
    kSlotModifyAttribute = 94,
    kSlotSearchAttribute = 96,
    kSlotGetElementDefaults = 141,
    kSlotGetElement = 143,
    kSlotCreateElement = 150,
    kSlotGet3DInfo = 170,
    kSlotGetSelection = 190,
    kSlotGet3DComponent = 211,
};

// Results. Host failures have the form 0x8106xxxx, so they are negative as 32-bit values.
enum : uint32_t {
    kHostOk = 0,
    kErrNotReady = 0x81060001,       // an entry called before SetImportedFuncAddrs
    kErrEmptySlot = 0x81060387,      // the table slot is empty; nothing was called
    kErrNothingSelected = 0x810600CE,
    kErrElementDeleted = 0x8106012E,
    kErrNoInternalCode = 0x810603E9, // shown as host-result text 36
};

// Four-character request codes, first character in the high byte.
constexpr int32_t FourCharCode(const char (&c)[5]) {
    return int32_t(uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 |
                   uint32_t(uint8_t(c[2])) << 8 | uint32_t(uint8_t(c[3])));
}
constexpr int32_t kRequestStoryList = FourCharCode("NyTO");    // HostEnvironmentRequest
constexpr int32_t kRequestElementType = FourCharCode("NTOE");  // HostUtilityRequest

enum : int16_t { kMenuList = 32500, kPromptList = 32520 };
enum : int32_t { kMenuPosition = 5 };

// The command's handler; it ignores what the host passes and returns 0.
using MenuHandlerFn = int32_t (*)(const void* menuParams);

// Typed slots.
using HostRegisterMenuFn = int32_t (*)(const MenuRegistration* registration);
using HostInstallMenuHandlerFn = int32_t (*)(int32_t token, int32_t menuList, MenuHandlerFn handler);
using HostOpenUndoStepFn = int32_t (*)(int32_t token, const char* stepName);
using HostCloseUndoStepFn = int32_t (*)(int32_t token);
using HostEnvironmentRequestFn = int32_t (*)(int32_t token, int32_t code, void* data, int32_t extra);
using HostUtilityRequestFn = int32_t (*)(int32_t token, int32_t code, int32_t value, int32_t* result);
using HostAttributeCountFn = int32_t (*)(int32_t token, int32_t type, int16_t* count);
using HostGetAttributeFn = int32_t (*)(int32_t token, AttributeRecord* attribute);
using HostCreateAttributeFn = int32_t (*)(int32_t token, AttributeRecord* attribute, void* extra);
using HostModifyAttributeFn = int32_t (*)(int32_t token, AttributeRecord* attribute, void* extra);
using HostSearchAttributeFn = int32_t (*)(int32_t token, AttributeRecord* attribute);
using HostGetElementDefaultsFn = int32_t (*)(int32_t token, ElementRecord* element, ElementMemo* memo);
using HostGetElementFn = int32_t (*)(int32_t token, ElementRecord* element);
using HostCreateElementFn = int32_t (*)(int32_t token, ElementRecord* element, ElementMemo* memo);
using HostGet3DInfoFn = int32_t (*)(int32_t token, int32_t type, int32_t index, Element3DInfo* info);
using HostGetSelectionFn = int32_t (*)(int32_t token, SelectionInfo* info, void** list, int32_t withList);
using HostGet3DComponentFn = int32_t (*)(int32_t token, Component3D* component);
