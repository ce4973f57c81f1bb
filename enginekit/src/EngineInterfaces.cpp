// The interface registry, the module's add-on manager interface and GetNyModelerInterface.
// The registry is defined before the interface object in this file, so it is constructed
// first and destroyed last.
#include <cstring>
#include <type_traits>
#include "NyModelerInterface.h"

namespace {

AddOnManagerInterfaceImp* currentAddOnManager = nullptr;

int32_t SupportsVersion(int32_t version, bool* supported) {
    if (!supported) return Ny::kErrInvalidArgument;
    *supported = NyModeler::IsAcceptedVersion(version);
    return 0;
}

// Runs one name operation of the current interface object; exceptions become codes.
int32_t ForwardNameOperation(char* buffer, void (AddOnManagerInterfaceImp::*operation)(char*)) {
    int32_t result = -7003;
    try {
        if (!buffer) throw Ny::IllegalArgumentException(Ny::kErrInvalidArgument, "Invalid argument.");
        buffer[0] = 0;
        if (!currentAddOnManager)
            throw Ny::NullPointerException(Ny::kErrInvalidArgument, "Unexpected NULL pointer.");
        (currentAddOnManager->*operation)(buffer);
        result = 0;
    } catch (const Ny::NyException& e) {
        result = e.GetID();
    } catch (...) {
        result = -7003;
    }
    return result;
}

int32_t GetAddOnNameEntry(char* buffer) {
    return ForwardNameOperation(buffer, &AddOnManagerInterfaceImp::GetAddOnName);
}

int32_t GetAddOnDescriptionEntry(char* buffer) {
    return ForwardNameOperation(buffer, &AddOnManagerInterfaceImp::GetAddOnDescription);
}

// Copies a string of this module into the host's buffer: at most 255 bytes and the NUL,
// whatever the resource holds.
void CopyModuleString(char* buffer, int16_t list, int16_t item) {
    char text[rsManager::kMaxIndexedString] = {};
    LoadModuleString(text, list, item);
    size_t length = strnlen(text, sizeof text - 1);
    std::memcpy(buffer, text, length);
    buffer[length] = 0;
}

class AddOnManagerInterface : public AddOnManagerInterfaceImp {
public:
    using AddOnManagerInterfaceImp::AddOnManagerInterfaceImp;
    void GetAddOnName(char* buffer) override { CopyModuleString(buffer, kNameList, kNameItem); }
    void GetAddOnDescription(char* buffer) override {
        CopyModuleString(buffer, kEngineStringList, kEngineModule.descriptionItem);
    }
};

}  // namespace

AddOnManagerInterfaceImp::AddOnManagerInterfaceImp(NyModeler::InterfaceList& registry)
    : InterfaceImp(registry, SupportsVersion) {
    currentAddOnManager = this;
    m_table.GetAddOnName = GetAddOnNameEntry;
    m_table.GetAddOnDescription = GetAddOnDescriptionEntry;
}

AddOnManagerInterfaceImp::~AddOnManagerInterfaceImp() {
    if (currentAddOnManager == this) currentAddOnManager = nullptr;
}

NyModeler::InterfaceList InterfaceRegistry(10);
static AddOnManagerInterface addOnManager(InterfaceRegistry);

extern "C" __declspec(dllexport) void* GetNyModelerInterface(int32_t interfaceId, int32_t version) {
    try {
        for (Ny::Int32 i = 1; i <= InterfaceRegistry.GetCount(); ++i)
            if (void* block = InterfaceRegistry[i]->FindInterface(interfaceId, version)) return block;
    } catch (...) {
    }
    return nullptr;
}

static_assert(std::is_same<decltype(&GetNyModelerInterface), GetNyModelerInterfaceFn>::value,
              "GetNyModelerInterface keeps the host's signature");
