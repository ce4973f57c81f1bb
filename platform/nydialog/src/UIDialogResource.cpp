// Reading NyUI and NyDH records: every field is checked against the record's own byte count.
#include "UIDialogResource.h"
#include <cstring>

namespace UI {

namespace {

// Reads little-endian fields front to back and never past m_size. A failed read returns false, and
// the callers stop at the first one.
class Reader {
public:
    Reader(const unsigned char* data, size_t size) : m_data(data), m_size(size) {}
    bool U16(Ny::UInt16& v) {
        // Comparing against the remaining size avoids an overflow in m_at + 2.
        if (m_at > m_size || m_size - m_at < 2) return Fail();
        // The low byte comes first: the bytes 34 12 in hex give 0x1234.
        v = Ny::UInt16(m_data[m_at] | (m_data[m_at + 1] << 8));
        m_at += 2;
        return true;
    }
    bool I16(Ny::Int16& v) {
        Ny::UInt16 u;
        if (!U16(u)) return false;
        v = Ny::Int16(u);
        return true;
    }
    bool U32(Ny::UInt32& v) {
        Ny::UInt16 lo, hi;
        if (!U16(lo) || !U16(hi)) return false;
        v = lo | (Ny::UInt32(hi) << 16);
        return true;
    }
    bool Text(std::string& text) {
        // The terminating zero must lie within the record; an unterminated text fails rather than
        // running on into the memory behind it.
        const void* nul = m_at < m_size ? std::memchr(m_data + m_at, 0, m_size - m_at) : nullptr;
        if (!nul) return Fail();
        const size_t end = static_cast<const unsigned char*>(nul) - m_data;
        text.assign(reinterpret_cast<const char*>(m_data + m_at), end - m_at);
        m_at = end + 1;
        return true;
    }
    // The leading byte count: the rest of the reader is cut to it.
    bool Counted() {
        Ny::UInt32 count;
        // The count does not include its own four bytes. With 100 bytes loaded and a count of 60,
        // m_size becomes 64 and the rest is ignored; a count of 97 fails, as only 96 remain.
        if (!U32(count) || count > m_size - m_at) return Fail();
        m_size = m_at + count;
        return true;
    }
    bool ok() const { return m_ok; }

private:
    bool Fail() { return m_ok = false; }
    const unsigned char* m_data;
    size_t m_size;
    size_t m_at = 0;
    bool m_ok = true;
};

bool LoadRecord(HMODULE module, Ny::Int16 id, const char* type, const unsigned char*& data, size_t& size) {
    // Casting through 16 unsigned bits keeps a negative number a valid integer resource name: -1
    // becomes 65535.
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(Ny::UInt16(id)), type);
    if (!found) return false;
    HGLOBAL loaded = LoadResource(module, found);
    data = loaded ? static_cast<const unsigned char*>(LockResource(loaded)) : nullptr;
    size = SizeofResource(module, found);
    return data != nullptr;
}

}  // namespace

// On false the layout may be partly filled, so it must not be used.
bool ParsePanelLayout(const unsigned char* data, size_t size, PanelLayout& layout) {
    Reader r(data, size);
    Ny::UInt16 version = 0, count = 0;
    if (!r.Counted() || !r.U16(version) || version != 1) return false;
    if (!r.U16(layout.width) || !r.U16(layout.height) || !r.U16(count) || !r.Text(layout.title)) return false;
    layout.items.clear();
    if (count > 0x7FFF) return false;  // item numbers are 16-bit and signed
    for (Ny::Int32 i = 1; i <= count; ++i) {
        ItemLayout item = {};
        item.id = Ny::Int16(i);
        if (!r.U16(item.kind) || !r.I16(item.left) || !r.I16(item.top) || !r.U16(item.width) || !r.U16(item.height) ||
            !r.U16(item.style) || !r.I16(item.parameter1) || !r.I16(item.parameter2) || !r.Text(item.text))
            return false;
        if (item.kind < kPushButton || item.kind > kMultiSelListBox) return false;
        layout.items.push_back(item);
    }
    return r.ok();
}

void ParseHelpTexts(const unsigned char* data, size_t size, PanelLayout& layout) {
    Reader r(data, size);
    Ny::UInt16 count = 0;
    if (!r.Counted() || !r.U16(count)) return;
    for (Ny::UInt32 i = 0; i < count; ++i) {
        Ny::UInt16 item;
        std::string text;
        if (!r.U16(item) || !r.Text(text)) return;
        // Needs the items to be parsed already. A number outside the list is skipped, and a
        // repeated one takes the last text.
        if (item >= 1 && item <= layout.items.size()) layout.items[item - 1].help = text;
    }
}

bool ReadPanelLayout(HMODULE module, Ny::Int16 id, PanelLayout& layout) {
    const unsigned char* data;
    size_t size;
    if (!module || !LoadRecord(module, id, "NYUI", data, size) || !ParsePanelLayout(data, size, layout)) return false;
    // Help is optional: a missing or cut-off NYDH record leaves the panel usable, with the texts
    // read so far.
    if (LoadRecord(module, id, "NYDH", data, size)) ParseHelpTexts(data, size, layout);
    return true;
}

}  // namespace UI
