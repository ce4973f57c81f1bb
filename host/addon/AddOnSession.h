// The host's add-on side: loads a command add-on the way the host does and serves its
// 391-slot table over a Project (AddOnProject.h).
//
// Extension points:
//   - Slots. AddOnSlotTable is filled by one installer per topic, each in its own file:
//     InstallCommandSlots (AddOnTable.cpp: menu, undo, environment, utility, elements, 3D,
//     selection) and InstallAttributeSlots (AddOnAttributes.cpp: slots 90-96). A new topic
//     adds its installer here and a call in AddOnSession's constructor. A slot function
//     starts with `if (int32_t failed = AddOnSession::Enter(token, slot)) return failed;`,
//     which checks the token, counts the call and applies the failures a test asked for;
//     AddOnSession::Current()->project is the project it serves.
//   - Projects. The JSON keys "attributes" (read) and "attributes" (written) belong to
//     ReadProjectAttributes / WriteProjectAttributes in AddOnAttributesFile.cpp, which keep
//     Project::attributes (type -> records, index = position + 1).
//
// Classes in this file: AddOnSlotTable, AddOnSession
#pragma once
#include <windows.h>
#include <map>
#include <memory>
#include <string>
#include "AddOnBoundary.h"
#include "addon/AddOnProject.h"
#include "module/ModuleSession.h"

namespace host {

// Results of the host stand-in's own checks (all of the host's 0x8106xxxx form).
enum : uint32_t {
    kHostErrBadIndex = 0x81060002,
    kHostErrBadParameters = 0x81060004,
    kHostErrBadToken = 0x81060010,
    kHostErrRefused = 0x81060012,  // e.g. a second undo step opened before the first closed
};

class AddOnSlotTable {
public:
    AddOnSlotTable() : m_table{} {}
    template <class Proc> void Set(HostSlot slot, Proc proc) { m_table.slots[slot] = reinterpret_cast<void*>(proc); }
    void Clear(HostSlot slot) { m_table.slots[slot] = nullptr; }
    const HostFunctionTable& Table() const { return m_table; }

private:
    HostFunctionTable m_table;
};

// The attributes of one type by name (case-insensitive over Windows-1251), so that the name
// slots take log time. Built from the list on first use and again whenever the list's length
// changed behind the slots' back; the slots tell it what they add and what they rename.
class AttributeNameIndex {
public:
    // The index (from 1) of the first attribute named `name` other than `except`, or 0.
    int32_t Find(const std::vector<AttributeRecord>& list, const char* name, size_t except = 0);
    void Added(const std::vector<AttributeRecord>& list);  // after a record was appended
    void Renamed(const std::vector<AttributeRecord>& list, int32_t index, const std::string& oldName);

private:
    struct Less {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    void Rebuild(const std::vector<AttributeRecord>& list);
    std::multimap<std::string, int32_t, Less> m_byName;  // equal names in index order
    size_t m_count = size_t(-1);                          // length of the list indexed
};

void InstallCommandSlots(AddOnSlotTable& table);
void InstallAttributeSlots(AddOnSlotTable& table);

// One add-on bound to one project. One session is current at a time (the slots find it).
class AddOnSession {
public:
    explicit AddOnSession(Project& project);
    ~AddOnSession();  // releases and unloads the module
    AddOnSession(const AddOnSession&) = delete;
    AddOnSession& operator=(const AddOnSession&) = delete;

    // The slot `slot` fails with `result` on its calls after the first `skip` ones, `times`
    // times (-1: always). A result of 0 empties the slot instead, which the module sees only
    // when asked before Load (it copies the table there).
    void FailSlot(HostSlot slot, int32_t result, int32_t skip = 0, int32_t times = -1);
    int32_t CallCount(HostSlot slot) const;
    int32_t TotalCallCount() const;  // over every slot

    // Loads the module (module/ModuleSession.h) and binds it: GetExportedFuncAddrs, SetImportedFuncAddrs.
    bool Load(const std::string& path, std::string& error);
    // DescribeAddOn, RegisterMenuCommand, InstallMenuHandler, as the host calls them.
    bool Start(std::string& error);
    // Runs the installed menu command; false with `error` when none is installed or an
    // exception came out of it.
    bool RunMenuCommand(std::string& error);
    void Release();  // ReleaseAddOn, once

    const AddOnEntryTable& Entries() const { return m_entries; }
    const AddOnDescription& Description() const { return m_description; }
    const HostFunctionTable& Table() const { return m_slots.Table(); }
    int32_t Token() const { return m_token; }

    Project& project;
    bool menuRegistered = false;
    MenuRegistration menu{};
    MenuHandlerFn handler = nullptr;
    int32_t currentBody = 0;  // the body read last: polygons, edges and vertices count within it
    // The meshes whose 3D information was read, in that order, with the roofs created after
    // each (before the next was read): what a conversion made of each mesh.
    struct MeshRoofs { int32_t mesh, roofs; };
    std::vector<MeshRoofs> meshRoofs;
    std::map<int32_t, AttributeNameIndex> attributeNames;  // by attribute type

    static AddOnSession* Current();
    // For slot functions: 0 to go on, else the result to return.
    static int32_t Enter(int32_t token, HostSlot slot);

private:
    struct Failure { int32_t result, skip, times; };
    bool Unload(const std::string& why, std::string& error);
    std::unique_ptr<ModuleSession> m_module;
    AddOnSlotTable m_slots;
    AddOnEntryTable m_entries{};
    AddOnDescription m_description{};
    int32_t m_token;
    bool m_released = false;
    std::map<int32_t, Failure> m_failures;
    std::map<int32_t, int32_t> m_calls;
};

}  // namespace host
