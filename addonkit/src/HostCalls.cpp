// Wrappers over the slots of the module's copy of the host table.
#include <cstring>
#include "AddOnFrame.h"
#include "HostCalls.h"

namespace {

// Gives null both when no table was handed in and when the slot itself is empty, so callers need
// one test. The cast is unchecked: Proc must be the function type declared for that very slot.
template <class Proc>
Proc Slot(HostSlot slot) {
    // For example, kSlotInstallMenuHandler is 31, the pointer at byte offset 124.
    return hostTableReady ? reinterpret_cast<Proc>(hostFunctionTable.slots[slot]) : nullptr;
}

// Calls slot `slot` with the token first, or answers kErrEmptySlot.
template <class Proc, class... Args>
int32_t CallHost(HostSlot slot, Args... args) {
    // Args are deduced from the wrapper's parameters and checked against Proc at the call.
    // HostAttributeCount(6, &n) thus becomes proc(hostContextToken, 6, &n) through slot 90.
    Proc proc = Slot<Proc>(slot);
    return proc ? proc(hostContextToken, args...) : int32_t(kErrEmptySlot);
}

}  // namespace

// CallHost would put the token first, which this operation doesn't take, so the slot is fetched
// and called directly.
int32_t HostRegisterMenu(const MenuRegistration* registration) {
    auto proc = Slot<HostRegisterMenuFn>(kSlotRegisterMenu);
    return proc ? proc(registration) : int32_t(kErrEmptySlot);
}

int32_t HostInstallMenuHandler(int32_t menuList, MenuHandlerFn handler) {
    return CallHost<HostInstallMenuHandlerFn>(kSlotInstallMenuHandler, menuList, handler);
}
int32_t HostOpenUndoStep(const char* stepName) {
    return CallHost<HostOpenUndoStepFn>(kSlotOpenUndoStep, stepName);
}
int32_t HostCloseUndoStep() { return CallHost<HostCloseUndoStepFn>(kSlotCloseUndoStep); }
int32_t HostEnvironmentRequest(int32_t code, void* data, int32_t extra) {
    return CallHost<HostEnvironmentRequestFn>(kSlotEnvironmentRequest, code, data, extra);
}
// The return value is only the status; the answer comes through result, which stays unwritten when
// the slot is empty.
int32_t HostUtilityRequest(int32_t code, int32_t value, int32_t* result) {
    return CallHost<HostUtilityRequestFn>(kSlotUtilityRequest, code, value, result);
}
int32_t HostAttributeCount(int32_t type, int16_t* count) {
    return CallHost<HostAttributeCountFn>(kSlotAttributeCount, type, count);
}
int32_t HostGetAttribute(AttributeRecord* attribute) {
    return CallHost<HostGetAttributeFn>(kSlotGetAttribute, attribute);
}
int32_t HostCreateAttribute(AttributeRecord* attribute, void* extra) {
    return CallHost<HostCreateAttributeFn>(kSlotCreateAttribute, attribute, extra);
}
int32_t HostModifyAttribute(AttributeRecord* attribute, void* extra) {
    return CallHost<HostModifyAttributeFn>(kSlotModifyAttribute, attribute, extra);
}
int32_t HostSearchAttribute(AttributeRecord* attribute) {
    return CallHost<HostSearchAttributeFn>(kSlotSearchAttribute, attribute);
}
// Written out instead of using CallHost because the memo is cleared between the slot test and the
// call. With an empty slot the memo therefore keeps its old contents.
int32_t HostGetElementDefaults(ElementRecord* element, ElementMemo* memo) {
    auto proc = Slot<HostGetElementDefaultsFn>(kSlotGetElementDefaults);
    if (!proc) return int32_t(kErrEmptySlot);
    // Clears all 18 handles, so those the host doesn't fill are null. Don't pass a memo that still
    // owns blocks, as their handles would be lost.
    if (memo) std::memset(memo, 0, sizeof *memo);
    return proc(hostContextToken, element, memo);
}
int32_t HostGetElement(ElementRecord* element) {
    return CallHost<HostGetElementFn>(kSlotGetElement, element);
}
// The memo is passed on untouched here, since it carries the blocks the caller built.
int32_t HostCreateElement(ElementRecord* element, ElementMemo* memo) {
    return CallHost<HostCreateElementFn>(kSlotCreateElement, element, memo);
}
int32_t HostGet3DInfo(int32_t type, int32_t index, Element3DInfo* info) {
    return CallHost<HostGet3DInfoFn>(kSlotGet3DInfo, type, index, info);
}
int32_t HostGetSelection(SelectionInfo* info, void** list, int32_t withList) {
    return CallHost<HostGetSelectionFn>(kSlotGetSelection, info, list, withList);
}
// Read a body before its polygons, edges or vertices, because their indexes count within the body
// read last.
int32_t HostGet3DComponent(Component3D* component) {
    return CallHost<HostGet3DComponentFn>(kSlotGet3DComponent, component);
}
