// The module file read through PeFile: the resource tree (type, name, language) and the export
// names, every entry checked against the file. No code of the module runs and the system's
// loader never sees the file, so a damaged module is an error, not a fault.
#include "module/ModuleImage.h"
#include <algorithm>
#include <cstring>
#include "module/PeFile.h"

namespace host {

namespace {

enum : uint32_t { kSubdirectory = 0x80000000, kMaxRecords = 65536 };

// The resource section: every offset inside it is relative to its start and checked against
// its size (and the section against the file, by PeFile).
class ResourceTree {
public:
    ResourceTree(const PeFile& pe, size_t base, uint32_t size) : m_pe(pe), m_base(base), m_size(size) {}

    // The entries of the directory at `offset`; false when it lies outside the section.
    bool Entries(uint32_t offset, std::vector<IMAGE_RESOURCE_DIRECTORY_ENTRY>& entries) const {
        IMAGE_RESOURCE_DIRECTORY dir;
        if (!Fits(offset, sizeof dir) || !m_pe.Read(m_base + offset, dir)) return false;
        const uint32_t count = uint32_t(dir.NumberOfNamedEntries) + dir.NumberOfIdEntries;
        const uint32_t first = offset + sizeof dir;
        if (!Fits(first, count * sizeof(IMAGE_RESOURCE_DIRECTORY_ENTRY))) return false;
        entries.resize(count);
        for (uint32_t i = 0; i < count; ++i)
            m_pe.Read(m_base + first + i * sizeof(IMAGE_RESOURCE_DIRECTORY_ENTRY), entries[i]);
        return true;
    }

    // A named entry's name (UTF-16 in the file) in the ANSI code page, as the system lists it.
    bool Name(uint32_t offset, std::string& name) const {
        uint16_t length;
        if (!Fits(offset, 2) || !m_pe.Read(m_base + offset, length) || !Fits(offset + 2, 2u * length)) return false;
        std::wstring wide(length, L'\0');
        if (length) std::memcpy(&wide[0], m_pe.Bytes(m_base + offset + 2), 2u * length);
        const int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), int(length), nullptr, 0, nullptr, nullptr);
        name.assign(size_t(std::max(bytes, 0)), '\0');
        if (bytes > 0) WideCharToMultiByte(CP_ACP, 0, wide.data(), int(length), &name[0], bytes, nullptr, nullptr);
        return true;
    }

    bool Data(uint32_t offset, std::vector<uint8_t>& bytes) const {
        IMAGE_RESOURCE_DATA_ENTRY entry;
        size_t at;
        if (!Fits(offset, sizeof entry) || !m_pe.Read(m_base + offset, entry) ||
            !m_pe.OffsetOf(entry.OffsetToData, entry.Size, at))
            return false;
        bytes.assign(m_pe.Bytes(at), m_pe.Bytes(at) + entry.Size);
        return true;
    }

private:
    bool Fits(uint32_t offset, uint64_t size) const { return offset <= m_size && m_size - offset >= size; }
    const PeFile& m_pe;
    size_t m_base;
    uint32_t m_size;
};

// Level entries of a well-formed tree: type and name point to subdirectories, a language to data.
bool Walk(const ResourceTree& tree, std::vector<ResourceRecord>& records) {
    std::vector<IMAGE_RESOURCE_DIRECTORY_ENTRY> types, names, languages;
    if (!tree.Entries(0, types)) return false;
    for (const IMAGE_RESOURCE_DIRECTORY_ENTRY& type : types) {
        ResourceRecord r;
        if (type.Name & kSubdirectory) {
            if (!tree.Name(type.Name & ~kSubdirectory, r.type)) return false;
        } else {
            r.type = "#" + std::to_string(type.Name & 0xFFFF);
        }
        if (!(type.OffsetToData & kSubdirectory) || !tree.Entries(type.OffsetToData & ~kSubdirectory, names))
            return false;
        for (const IMAGE_RESOURCE_DIRECTORY_ENTRY& name : names) {
            r.id = 0;
            r.name.clear();
            if (name.Name & kSubdirectory) {
                if (!tree.Name(name.Name & ~kSubdirectory, r.name)) return false;
            } else {
                r.id = int(name.Name & 0xFFFF);
            }
            if (!(name.OffsetToData & kSubdirectory) || !tree.Entries(name.OffsetToData & ~kSubdirectory, languages))
                return false;
            for (const IMAGE_RESOURCE_DIRECTORY_ENTRY& language : languages) {
                r.language = int(language.Name & 0xFFFF);
                if ((language.OffsetToData & kSubdirectory) || !tree.Data(language.OffsetToData, r.bytes)) return false;
                if (records.size() >= kMaxRecords) return false;
                records.push_back(r);
            }
        }
    }
    return true;
}

}  // namespace

bool ReadModuleResources(const std::string& path, std::vector<ResourceRecord>& records, std::string& error) {
    PeFile pe;
    return pe.Load(path, error) && ReadModuleResources(pe, path, records, error);
}

bool ReadModuleExports(const std::string& path, std::vector<std::string>& names, std::string& error) {
    PeFile pe;
    return pe.Load(path, error) && ReadModuleExports(pe, path, names, error);
}

bool ReadModuleResources(const PeFile& pe, const std::string& path, std::vector<ResourceRecord>& records,
                         std::string& error) {
    const IMAGE_DATA_DIRECTORY dir = pe.Directory(IMAGE_DIRECTORY_ENTRY_RESOURCE);
    if (dir.VirtualAddress == 0) return true;
    size_t base;
    std::vector<ResourceRecord> found;
    if (!pe.OffsetOf(dir.VirtualAddress, dir.Size, base) || !Walk(ResourceTree(pe, base, dir.Size), found)) {
        error = path + ": damaged resource directory";
        return false;
    }
    records.insert(records.end(), found.begin(), found.end());
    return true;
}

bool ReadModuleExports(const PeFile& pe, const std::string& path, std::vector<std::string>& names,
                       std::string& error) {
    const IMAGE_DATA_DIRECTORY dir = pe.Directory(IMAGE_DIRECTORY_ENTRY_EXPORT);
    if (dir.VirtualAddress == 0) return true;
    size_t at, namesAt;
    IMAGE_EXPORT_DIRECTORY exports;
    if (!pe.OffsetOf(dir.VirtualAddress, sizeof exports, at) || !pe.Read(at, exports) ||
        exports.NumberOfNames > pe.Size() / 4 ||
        (exports.NumberOfNames && !pe.OffsetOf(exports.AddressOfNames, 4 * exports.NumberOfNames, namesAt))) {
        error = path + ": damaged export directory";
        return false;
    }
    std::vector<std::string> found;
    for (DWORD i = 0; i < exports.NumberOfNames; ++i) {
        DWORD nameRva;
        size_t nameAt;
        if (!pe.Read(namesAt + 4 * i, nameRva) || !pe.OffsetOf(nameRva, 1, nameAt)) {
            error = path + ": damaged export directory";
            return false;
        }
        found.push_back(pe.Text(nameAt));
    }
    names.insert(names.end(), found.begin(), found.end());
    return true;
}

bool ReadEngineConfiguration(const std::vector<ResourceRecord>& records, EngineConfiguration& configuration) {
    enum : size_t { kEntryCountAt = 16, kDescriptorCountAt = 40, kDescriptorsAt = 44, kDescriptorSize = 16 };
    for (const ResourceRecord& r : records) {
        if (r.type != "TCNF" || r.id != 32500) continue;
        uint32_t descriptors;
        if (r.bytes.size() < kDescriptorsAt) return false;
        std::memcpy(&configuration.entryCount, &r.bytes[kEntryCountAt], 4);
        std::memcpy(&descriptors, &r.bytes[kDescriptorCountAt], 4);
        if (descriptors > (r.bytes.size() - kDescriptorsAt) / kDescriptorSize) return false;
        for (uint32_t i = 0; i < descriptors; ++i) {
            const char* extension = reinterpret_cast<const char*>(&r.bytes[kDescriptorsAt + kDescriptorSize * i + 8]);
            configuration.extensions.emplace_back(extension, strnlen(extension, 8));
        }
        return true;
    }
    return false;
}

std::vector<std::string> DecodeStringList(const std::vector<uint8_t>& bytes) {
    std::vector<std::string> items;
    if (bytes.size() < 4) return items;
    uint32_t count;
    std::memcpy(&count, bytes.data(), 4);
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
