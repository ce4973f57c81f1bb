// FTM: file types, as the file dialogs offer them. A FileTypeManager, named after its owner,
// registers FileTypes into a group and answers the id that dialogs take as a filter; its
// types stay registered while it lives.
#pragma once
#include "IOLocation.h"

namespace FTM {

using TypeID = Ny::Int32;  // 0: no type
enum : TypeID { kNoType = 0 };

struct NYFILE_API GroupID {
    Ny::Int32 value;
};
extern NYFILE_API const GroupID RootGroup;

class NYFILE_API FileType {
public:
    // `creator` and `type` are the 32-bit codes that name the type on systems without
    // extensions; `extension` is without its dot.
    FileType(const char* name, const char* extension, Ny::UInt32 creator, Ny::UInt32 type);

    const char* GetName() const { return m_name.GetText(); }
    const char* GetExtension() const { return m_extension.GetText(); }
    Ny::UInt32 GetCreator() const { return m_creator; }
    Ny::UInt32 GetType() const { return m_type; }
    // True when the last part of `path` ends in "." and the extension (case-insensitive).
    bool Matches(const char* path) const;

private:
    Ny::String m_name;
    Ny::String m_extension;
    Ny::UInt32 m_creator;
    Ny::UInt32 m_type;
};

class NYFILE_API FileTypeManager {
public:
    explicit FileTypeManager(const char* owner);
    FileTypeManager(const FileTypeManager&) = delete;
    FileTypeManager& operator=(const FileTypeManager&) = delete;
    ~FileTypeManager();  // unregisters its types

    // Registers a copy of `type` in `group`; kNoType when memory runs out.
    TypeID AddType(const FileType& type, const GroupID& group);
    const char* GetOwner() const { return m_owner.GetText(); }

    // The registered type of this id, or null.
    static const FileType* FindType(TypeID id);

private:
    Ny::String m_owner;
};

}  // namespace FTM
