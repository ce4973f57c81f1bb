// Wrappers over the slots of the module's copy of the host table.
#include <cstring>
#include "AddOnFrame.h"
#include "HostCalls.h"

namespace {

template <class Proc>
Proc Slot(HostSlot slot) {
    return hostTableReady ? reinterpret_cast<Proc>(hostFunctionTable.slots[slot]) : nullptr;
}

// Calls slot `slot` with the token first, or answers kErrEmptySlot.
template <class Proc, class... Args>
int32_t CallHost(HostSlot slot, Args... args) {
    Proc proc = Slot<Proc>(slot);
    return proc ? proc(hostContextToken, args...) : int32_t(kErrEmptySlot);
}

}  // namespace

int32_t HostRegisterMenu(const MenuRegistration* registration) {
    auto proc = Slot<HostRegisterMenuProc>(kSlotRegisterMenu);
    return proc ? proc(registration) : int32_t(kErrEmptySlot);
}

int32_t HostInstallMenuHandler(int32_t menuList, MenuHandlerProc handler) {
    return CallHost<HostInstallMenuHandlerProc>(kSlotInstallMenuHandler, menuList, handler);
}
int32_t HostOpenUndoStep(const char* stepName) {
    return CallHost<HostOpenUndoStepProc>(kSlotOpenUndoStep, stepName);
}
int32_t HostCloseUndoStep() { return CallHost<HostCloseUndoStepProc>(kSlotCloseUndoStep); }
int32_t HostEnvironmentRequest(int32_t code, void* data, int32_t extra) {
    return CallHost<HostEnvironmentRequestProc>(kSlotEnvironmentRequest, code, data, extra);
}
int32_t HostUtilityRequest(int32_t code, int32_t value, int32_t* result) {
    return CallHost<HostUtilityRequestProc>(kSlotUtilityRequest, code, value, result);
}
int32_t HostAttributeCount(int32_t type, int16_t* count) {
    return CallHost<HostAttributeCountProc>(kSlotAttributeCount, type, count);
}
int32_t HostGetAttribute(AttributeRecord* attribute) {
    return CallHost<HostGetAttributeProc>(kSlotGetAttribute, attribute);
}
int32_t HostCreateAttribute(AttributeRecord* attribute, void* extra) {
    return CallHost<HostCreateAttributeProc>(kSlotCreateAttribute, attribute, extra);
}
int32_t HostModifyAttribute(AttributeRecord* attribute, void* extra) {
    return CallHost<HostModifyAttributeProc>(kSlotModifyAttribute, attribute, extra);
}
int32_t HostSearchAttribute(AttributeRecord* attribute) {
    return CallHost<HostSearchAttributeProc>(kSlotSearchAttribute, attribute);
}
int32_t HostGetElementDefaults(ElementRecord* element, ElementMemo* memo) {
    auto proc = Slot<HostGetElementDefaultsProc>(kSlotGetElementDefaults);
    if (!proc) return int32_t(kErrEmptySlot);
    if (memo) std::memset(memo, 0, sizeof *memo);
    return proc(hostContextToken, element, memo);
}
int32_t HostGetElement(ElementRecord* element) {
    return CallHost<HostGetElementProc>(kSlotGetElement, element);
}
int32_t HostCreateElement(ElementRecord* element, ElementMemo* memo) {
    return CallHost<HostCreateElementProc>(kSlotCreateElement, element, memo);
}
int32_t HostGet3DInfo(int32_t type, int32_t index, Element3DInfo* info) {
    return CallHost<HostGet3DInfoProc>(kSlotGet3DInfo, type, index, info);
}
int32_t HostGetSelection(SelectionInfo* info, void** list, int32_t withList) {
    return CallHost<HostGetSelectionProc>(kSlotGetSelection, info, list, withList);
}
int32_t HostGet3DComponent(Component3D* component) {
    return CallHost<HostGet3DComponentProc>(kSlotGet3DComponent, component);
}
