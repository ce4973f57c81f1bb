/*
 * Holds a module file as one byte buffer and answers where its data lies. Load fills the buffer,
 * then ReadHeaders goes from the DOS header to the NT headers to the section table, keeping a
 * section once its data is known to fit. The lookups work on what was kept, so they mean something
 * only after Load has returned true.
 */
#include "module/PeFile.h"
#include "files/WholeFile.h"

namespace host {

bool PeFile::Load(const std::string& path, std::string& error) {
    if (!ReadWholeFile(path, m_bytes, error)) return false;
    std::string fault;
    if (!ReadHeaders(fault)) {
        error = fault.empty() ? path + " is not a 32-bit PE file" : path + ": " + fault;
        return false;
    }
    return true;
}

bool PeFile::ReadHeaders(std::string& fault) {
    IMAGE_DOS_HEADER dos;
    if (!Read(0, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE) return false;
    const size_t nt = size_t(uint32_t(dos.e_lfanew));
    if (!Read(nt, m_nt) || m_nt.Signature != IMAGE_NT_SIGNATURE) return false;
    if (m_nt.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC) {
        fault = "not a 32-bit module";
        return false;
    }
    if (m_nt.FileHeader.SizeOfOptionalHeader < offsetof(IMAGE_OPTIONAL_HEADER32, DataDirectory)) {
        fault = "optional header too small";
        return false;
    }
    // The table starts after the optional header's declared size, which need not equal the
    // structure's size.
    const size_t table = nt + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) + m_nt.FileHeader.SizeOfOptionalHeader;
    for (int i = 0; i < m_nt.FileHeader.NumberOfSections; ++i) {
        IMAGE_SECTION_HEADER s;
        if (!Read(table + i * sizeof s, s)) {
            fault = "cut short in its section table";
            return false;
        }
        // Comparing by subtraction avoids 32-bit wrap: start 0xFFFFFF00 plus size 0x200 would add
        // up to 0x100 and seem to fit.
        if (s.PointerToRawData > m_bytes.size() || m_bytes.size() - s.PointerToRawData < s.SizeOfRawData) {
            fault = "cut short: its sections need " + std::to_string(uint64_t(s.PointerToRawData) + s.SizeOfRawData) +
                    " bytes, the file has " + std::to_string(m_bytes.size());
            return false;
        }
        m_sections.push_back(s);
    }
    return true;
}

IMAGE_DATA_DIRECTORY PeFile::Directory(int index) const {
    // Counts the entries the header has room for: size 224 gives (224 - 96) / 8 = 16. ReadHeaders
    // refused anything below 96, so this can't go negative.
    const size_t present = (m_nt.FileHeader.SizeOfOptionalHeader - offsetof(IMAGE_OPTIONAL_HEADER32, DataDirectory)) /
                           sizeof(IMAGE_DATA_DIRECTORY);
    if (index < 0 || uint32_t(index) >= m_nt.OptionalHeader.NumberOfRvaAndSizes || size_t(index) >= present ||
        index >= IMAGE_NUMBEROF_DIRECTORY_ENTRIES)
        return IMAGE_DATA_DIRECTORY{};
    return m_nt.OptionalHeader.DataDirectory[index];
}

bool PeFile::OffsetOf(uint32_t rva, uint32_t size, size_t& offset) const {
    for (const IMAGE_SECTION_HEADER& s : m_sections) {
        // An rva in a section's zero-filled tail has no bytes in the file, so it matches nothing.
        if (rva < s.VirtualAddress || rva - s.VirtualAddress >= s.SizeOfRawData) continue;
        const uint32_t within = rva - s.VirtualAddress;
        if (s.SizeOfRawData - within < size) return false;  // runs past its section's data
        offset = size_t(s.PointerToRawData) + within;
        return true;
    }
    return false;
}

std::string PeFile::Text(size_t offset) const {
    if (offset >= m_bytes.size()) return std::string();
    const char* begin = reinterpret_cast<const char*>(m_bytes.data() + offset);
    return std::string(begin, strnlen(begin, m_bytes.size() - offset));
}

}  // namespace host
