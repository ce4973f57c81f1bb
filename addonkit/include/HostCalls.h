// One wrapper per host operation. Each returns kErrEmptySlot without calling when its slot of
// the module's table copy is empty (or the table was never handed in), and otherwise passes
// hostContextToken first (HostRegisterMenu takes only its record) and returns the host's result.
#pragma once
#include "AddOnHostApi.h"

int32_t HostRegisterMenu(const MenuRegistration* registration);
int32_t HostInstallMenuHandler(int32_t menuList, MenuHandlerFn handler);
int32_t HostOpenUndoStep(const char* stepName);
int32_t HostCloseUndoStep();
int32_t HostEnvironmentRequest(int32_t code, void* data, int32_t extra);
int32_t HostUtilityRequest(int32_t code, int32_t value, int32_t* result);
int32_t HostAttributeCount(int32_t type, int16_t* count);
int32_t HostGetAttribute(AttributeRecord* attribute);
int32_t HostCreateAttribute(AttributeRecord* attribute, void* extra);
int32_t HostModifyAttribute(AttributeRecord* attribute, void* extra);
int32_t HostSearchAttribute(AttributeRecord* attribute);
// A memo handed in is zero-filled before the call.
int32_t HostGetElementDefaults(ElementRecord* element, ElementMemo* memo);
int32_t HostGetElement(ElementRecord* element);
int32_t HostCreateElement(ElementRecord* element, ElementMemo* memo);
int32_t HostGet3DInfo(int32_t type, int32_t index, Element3DInfo* info);
int32_t HostGetSelection(SelectionInfo* info, void** list, int32_t withList);
int32_t HostGet3DComponent(Component3D* component);
