/*
 * Inspects a Windows module without running its code. Resources are read by mapping the module as
 * data and walking types, then names, then languages through nested callbacks, which all add to
 * one record list passed along as their parameter. Export names are instead parsed from the raw
 * bytes of the file, for 32-bit modules only. A separate decoder splits the bytes of a string-list
 * resource into its items.
 */
#include "module/ModuleImage.h"
#include <windows.h>
#include <cstring>
#include <fstream>
#include <iterator>

namespace host {

namespace {

// An integer id arrives disguised as a pointer and must not be read as text; id 10 becomes "#10".
std::string ResourceName(LPCSTR name) {
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
    return name;
}

// Travels through the Windows callbacks as their LONG_PTR parameter. It can live on the stack of
// ReadModuleResources because the enumeration ends before that function returns.
struct Enumeration {
    std::vector<ResourceRecord>* records;
    HMODULE module;
    LPCSTR type;
    LPCSTR name;
};

// Adds one record for each language of a resource. A resource whose data can't be loaded is still
// recorded, with empty bytes.
BOOL CALLBACK OnLanguage(HMODULE module, LPCSTR type, LPCSTR name, WORD language, LONG_PTR param) {
    auto* e = reinterpret_cast<Enumeration*>(param);
    ResourceRecord r;
    r.type = ResourceName(type);
    if (IS_INTRESOURCE(name)) r.id = static_cast<int>(reinterpret_cast<uintptr_t>(name));
    else r.name = name;
    r.language = language;
    if (HRSRC res = FindResourceExA(module, type, name, language)) {
        HGLOBAL data = LoadResource(module, res);
        auto* bytes = static_cast<const uint8_t*>(data ? LockResource(data) : nullptr);
        // The bytes are copied because FreeLibrary later unmaps the memory they lie in.
        if (bytes) r.bytes.assign(bytes, bytes + SizeofResource(module, res));
    }
    e->records->push_back(std::move(r));
    return TRUE;
}

BOOL CALLBACK OnName(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR param) {
    EnumResourceLanguagesA(module, type, name, OnLanguage, param);
    return TRUE;
}

BOOL CALLBACK OnType(HMODULE module, LPSTR type, LONG_PTR param) {
    EnumResourceNamesA(module, type, OnName, param);
    return TRUE;
}

// T must be plain data, as its bytes are copied over it; memcpy also copes with unaligned offsets.
template <class T>
bool ReadAt(const std::vector<char>& file, size_t offset, T& value) {
    // Subtracting avoids the overflow that offset + sizeof(T) could have: with 100 bytes, offset
    // 98 and a 4-byte T, 2 < 4 refuses the read.
    if (offset > file.size() || file.size() - offset < sizeof(T)) return false;
    std::memcpy(&value, file.data() + offset, sizeof(T));
    return true;
}

}  // namespace

bool ReadModuleResources(const std::string& path, std::vector<ResourceRecord>& records, std::string& error) {
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) {
        error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    Enumeration e{&records, module, nullptr, nullptr};
    EnumResourceTypesA(module, OnType, reinterpret_cast<LONG_PTR>(&e));
    FreeLibrary(module);
    return true;
}

// Appends to `names` without clearing it. A file that can't be opened reads as empty and is
// reported as no PE file.
bool ReadModuleExports(const std::string& path, std::vector<std::string>& names, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    IMAGE_DOS_HEADER dos;
    IMAGE_NT_HEADERS32 nt;
    if (!ReadAt(file, 0, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE || !ReadAt(file, dos.e_lfanew, nt) ||
        nt.Signature != IMAGE_NT_SIGNATURE || nt.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC) {
        error = path + " is not a 32-bit PE file";
        return false;
    }
    const IMAGE_DATA_DIRECTORY& dir = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    // A module that exports nothing is a success.
    if (dir.VirtualAddress == 0) return true;
    // The section headers follow the optional header, whose size the file states. With e_lfanew
    // 128 and a size of 224 they start at 128 + 24 + 224 = 376.
    size_t sections = dos.e_lfanew + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) + nt.FileHeader.SizeOfOptionalHeader;
    // Turns an address in the loaded image into a file position through the section that holds it.
    // For a section at 0x1000 stored at 0x400, address 0x1234 gives 0x634.
    auto fileOffset = [&](DWORD rva, size_t& offset) {
        for (int i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
            IMAGE_SECTION_HEADER s;
            if (!ReadAt(file, sections + i * sizeof s, s)) return false;
            if (rva >= s.VirtualAddress && rva < s.VirtualAddress + s.SizeOfRawData) {
                offset = rva - s.VirtualAddress + s.PointerToRawData;
                return true;
            }
        }
        return false;
    };
    size_t at, namesAt;
    IMAGE_EXPORT_DIRECTORY exports;
    if (!fileOffset(dir.VirtualAddress, at) || !ReadAt(file, at, exports) ||
        !fileOffset(exports.AddressOfNames, namesAt)) {
        error = path + ": damaged export directory";
        return false;
    }
    for (DWORD i = 0; i < exports.NumberOfNames; ++i) {
        DWORD nameRva;
        size_t nameAt;
        // An unreadable entry ends the list, but the names found so far are kept and the call
        // succeeds.
        if (!ReadAt(file, namesAt + 4 * i, nameRva) || !fileOffset(nameRva, nameAt)) break;
        const char* begin = file.data() + nameAt;
        names.emplace_back(begin, strnlen(begin, file.size() - nameAt));
    }
    return true;
}

// The layout is a 4-byte length, then texts that each end in a zero. Length 6 followed by "ab", 0,
// 0, "c", 0 gives "ab", "" and "c".
std::vector<std::string> DecodeStringList(const std::vector<uint8_t>& bytes) {
    std::vector<std::string> items;
    if (bytes.size() < 4) return items;
    uint32_t count;
    std::memcpy(&count, bytes.data(), 4);
    // A length beyond the data is cut to what is there, and a last text without its zero still
    // counts.
    size_t end = 4 + std::min<size_t>(count, bytes.size() - 4);
    for (size_t i = 4; i < end;) {
        size_t stop = i;
        while (stop < end && bytes[stop]) ++stop;
        items.emplace_back(reinterpret_cast<const char*>(&bytes[i]), stop - i);
        i = stop + 1;
    }
    return items;
}

}  // namespace host
