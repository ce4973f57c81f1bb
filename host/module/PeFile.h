// A 32-bit PE file read as plain bytes, without the system's loader: every offset and size
// taken from the file is checked against the file before it is used, so that a damaged or
// truncated module gives an error instead of a read beyond the data.
//
// Classes in this file: PeFile
#pragma once
#include <windows.h>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace host {

class PeFile {
public:
    // Reads the file and checks its headers, its section table and that every section's data
    // lies within the file. False with `error` naming the path and the fault.
    bool Load(const std::string& path, std::string& error);

    // The data directory `index` (IMAGE_DIRECTORY_ENTRY_...); a zero record when absent.
    IMAGE_DATA_DIRECTORY Directory(int index) const;
    // The file offset of the `size` bytes at `rva`, when they lie within one section's data.
    bool OffsetOf(uint32_t rva, uint32_t size, size_t& offset) const;

    template <class T> bool Read(size_t offset, T& value) const {
        if (offset > m_bytes.size() || m_bytes.size() - offset < sizeof(T)) return false;
        std::memcpy(&value, m_bytes.data() + offset, sizeof(T));
        return true;
    }
    // The NUL-terminated text at `offset`, cut at the end of the file.
    std::string Text(size_t offset) const;
    const uint8_t* Bytes(size_t offset) const { return m_bytes.data() + offset; }
    size_t Size() const { return m_bytes.size(); }

private:
    bool ReadHeaders(std::string& fault);
    std::vector<uint8_t> m_bytes;
    IMAGE_NT_HEADERS32 m_nt{};
    std::vector<IMAGE_SECTION_HEADER> m_sections;
};

}  // namespace host
