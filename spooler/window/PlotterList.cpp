// The plotter list's entries and the system's device list.
#include "PlotterList.h"
#include <windows.h>

namespace {
std::vector<std::string> SplitAtCommas(const std::string& value) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t comma = value.find(',', start);
        fields.push_back(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return fields;
        start = comma + 1;
    }
}

// A profile read into a buffer grown until the whole text fits (the read answers size - 1,
// or size - 2 for a list of names, when it had to cut).
std::string ReadProfile(const char* key, DWORD nFirstSize) {
    std::vector<char> buffer(nFirstSize);
    for (;;) {
        DWORD n = GetProfileStringA("devices", key, "", buffer.data(), (DWORD)buffer.size());
        if (n + 2 < buffer.size()) return std::string(buffer.data(), n);
        if (buffer.size() >= (1u << 26)) return std::string();   // never a sane section
        buffer.resize(buffer.size() * 2);
    }
}
}  // namespace

std::vector<SPlotter> PlotterEntries(const DeviceList& devices) {
    std::vector<SPlotter> entries;
    for (const auto& device : devices) {
        std::vector<std::string> fields = SplitAtCommas(device.second);
        if (fields.size() < 2 || fields[0].empty()) continue;
        for (size_t i = 1; i < fields.size(); ++i) {
            SPlotter entry;
            entry.strDevice = device.first;
            entry.strDriver = fields[0];
            entry.strPort = fields[i].find(':') == std::string::npos ? fields[i] + ":" : fields[i];
            entry.strText = entry.strPort + entry.strDevice;
            entries.push_back(entry);
        }
    }
    return entries;
}

DeviceList ReadSystemDevices() {
    DeviceList devices;
    std::string keys = ReadProfile(nullptr, 4096);
    for (size_t start = 0; start < keys.size();) {
        size_t end = keys.find('\0', start);
        if (end == std::string::npos) end = keys.size();
        std::string name = keys.substr(start, end - start);
        start = end + 1;
        if (name.empty()) continue;
        std::string value = ReadProfile(name.c_str(), 1024);
        if (!value.empty()) devices.emplace_back(name, value);
    }
    return devices;
}
