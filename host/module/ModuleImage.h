// What the host reads from a module file without calling it: its resource records and the
// names of its exports.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "TextCodec.h"

namespace host {

struct ResourceRecord {
    std::string type;  // "STRS", "TCNF", or "#2" for a numbered type such as BITMAP
    int id = 0;        // numbered resources; 0 for named ones
    std::string name;  // named resources
    int language = 0;
    std::vector<uint8_t> bytes;
};

// Resource records of the module at `path`, read from its file (no code runs; see PeFile.h).
// Returns false with `error` set when the file is no PE file or is damaged.
bool ReadModuleResources(const std::string& path, std::vector<ResourceRecord>& records, std::string& error);

// Names of the exports of the PE file at `path`, read from its export directory.
bool ReadModuleExports(const std::string& path, std::vector<std::string>& names, std::string& error);

// The same from a file read already (ModuleSession reads a module's file once); `path` names
// it in messages.
class PeFile;
bool ReadModuleResources(const PeFile& pe, const std::string& path, std::vector<ResourceRecord>& records,
                         std::string& error);
bool ReadModuleExports(const PeFile& pe, const std::string& path, std::vector<std::string>& names,
                       std::string& error);

// What an engine module's TCNF 32500 record declares: how many slots of the entry table it
// fills (a render engine 5, a VR engine 6) and the extensions of its output-file kinds. False
// when the module has no such record or it is too short.
struct EngineConfiguration {
    uint32_t entryCount = 0;
    std::vector<std::string> extensions;
};
bool ReadEngineConfiguration(const std::vector<ResourceRecord>& records, EngineConfiguration& configuration);

// Items of a STRS or STRF record (byte count, then NUL-terminated strings), still in Windows-1251.
std::vector<std::string> DecodeStringList(const std::vector<uint8_t>& bytes);

}  // namespace host
