// The registry of file types: ids handed out in order, each remembered with its owner.
#include "FTM.h"
#include <map>
#include <new>

namespace FTM {

// Keeps one process-wide map from type id to a copy of the file type, shared by all managers.
// AddType stores an entry marked with the manager's address, FindType looks it up without regard
// to owner, and the manager's destructor removes the entries bearing its address. A pointer from
// FindType is therefore good only while that manager lives.
const GroupID RootGroup = {1};

namespace {

struct Registered {
    FileType type;
    const FileTypeManager* owner;
    Ny::Int32 group;
};

std::map<TypeID, Registered>& Registry() {
    // Built on first use, so a manager constructed during static initialisation finds it ready.
    static std::map<TypeID, Registered> registry;
    return registry;
}

TypeID g_lastId = 0;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

}  // namespace

FileType::FileType(const char* name, const char* extension, Ny::UInt32 creator, Ny::UInt32 type)
    : m_name(name ? name : ""), m_extension(extension ? extension : ""), m_creator(creator), m_type(type) {}

bool FileType::Matches(const char* path) const {
    if (!path || m_extension.IsEmpty()) return false;
    const char* dot = nullptr;
    for (const char* p = path; *p; ++p) {
        if (*p == '.') dot = p;
        // A dot in a folder name does not count: "C:\a.pal\file" ends with no dot remembered.
        if (*p == '\\' || *p == '/') dot = nullptr;
    }
    if (!dot) return false;
    const char* e = m_extension.GetText();
    const char* p = dot + 1;
    for (; *p && *e; ++p, ++e)
        if (Lower(*p) != Lower(*e)) return false;
    // Both texts must end together, so neither "pa" nor "palx" matches "pal".
    return !*p && !*e;
}

FileTypeManager::FileTypeManager(const char* owner) : m_owner(owner ? owner : "") {}

FileTypeManager::~FileTypeManager() {
    auto& registry = Registry();
    for (auto it = registry.begin(); it != registry.end();)
        it = it->second.owner == this ? registry.erase(it) : std::next(it);
}

TypeID FileTypeManager::AddType(const FileType& type, const GroupID& group) {
    try {
        // The counter moves before the insertion, so a failed registration uses up its id and ids
        // are not handed out twice.
        const TypeID id = ++g_lastId;
        Registry().emplace(id, Registered{type, this, group.value});
        return id;
    } catch (...) {  // no memory for the copy
        return kNoType;
    }
}

const FileType* FileTypeManager::FindType(TypeID id) {
    auto& registry = Registry();
    auto it = registry.find(id);
    return it == registry.end() ? nullptr : &it->second.type;
}

}  // namespace FTM
