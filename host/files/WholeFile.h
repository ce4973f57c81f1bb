// A file read whole, in one place for every reader of the host (modules, scenes, tours,
// projects, textures). Portable: the native fuzz build reads through it too.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// The bytes of `path`; false with `error` "cannot read PATH (why)" when it can't be opened or
// read, or is larger than `limit` bytes.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error, uint64_t limit = 0x40000000);
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error,
                   uint64_t limit = 0x40000000);

}  // namespace host
