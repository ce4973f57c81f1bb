// The module's interface implementations, as the host looks them up by number and version
// (GetNyModelerInterface). Every engine module holds exactly one: the add-on manager
// interface (id 204, version 1), through which the host reads the engine's name and
// description.
//
// Classes in this file:
//   NyModeler::InterfaceImpBase          FindInterface, the registry's element type
//   NyModeler::InterfaceImp<Id, V, T>    id, version and function table T; appends itself
//   AddOnManagerInterfaceImp             the 204 block's forwarding target (pure name ops)
#pragma once
#include "EngineFrame.h"
#include "NyRoot.h"

namespace NyModeler {

class InterfaceImpBase {
public:
    // Address of the interface block for (id, version), or null.
    virtual void* FindInterface(Ny::Int32 interfaceId, Ny::Int32 version) = 0;
};

using InterfaceList = Ny::VAArray<InterfaceImpBase*>;

// A version is accepted when it is 1 or a multiple of 1000 (0, 1000, -1000, ...).
inline bool IsAcceptedVersion(Ny::Int32 version) { return version == 1 || version % 1000 == 0; }

// The host sees the block from m_interfaceId on: id, version, then the function table.
template <Ny::Int32 Id, Ny::Int32 Version, class FuncTable>
class InterfaceImp : public InterfaceImpBase {
public:
    InterfaceImp(InterfaceList& registry, decltype(FuncTable::SupportsVersion) supportsVersion) {
        m_interfaceId = Id;
        m_version = Version;
        m_table.SupportsVersion = supportsVersion;
        registry.Append(this);
    }

    void* FindInterface(Ny::Int32 interfaceId, Ny::Int32 version) override {
        return interfaceId == Id && IsAcceptedVersion(version) ? &m_interfaceId : nullptr;
    }

protected:
    Ny::Int32 m_interfaceId;
    Ny::Int32 m_version;
    FuncTable m_table;
};

}  // namespace NyModeler

// The function table part of the 204 block (AddOnManagerBlock from offset 8).
struct AddOnManagerFuncTable {
    int32_t (*SupportsVersion)(int32_t version, bool* supported);
    int32_t (*GetAddOnName)(char* buffer);
    int32_t (*GetAddOnDescription)(char* buffer);
};

class AddOnManagerInterfaceImp
    : public NyModeler::InterfaceImp<kAddOnManagerInterface, kAddOnManagerVersion, AddOnManagerFuncTable> {
public:
    explicit AddOnManagerInterfaceImp(NyModeler::InterfaceList& registry);
    virtual ~AddOnManagerInterfaceImp();
    virtual void GetAddOnName(char* buffer) = 0;
    virtual void GetAddOnDescription(char* buffer) = 0;
};
