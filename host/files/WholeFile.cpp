/*
 * Reads a file in 64 KiB chunks into a string or a byte vector, through one template behind both
 * overloads.
 */
#include "files/WholeFile.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace host {

namespace {

struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

template <class Bytes> bool ReadInto(const std::string& path, Bytes& bytes, std::string& error, uint64_t limit) {
    bytes.clear();
    std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = "cannot read " + path + " (" + std::strerror(errno) + ")";
        return false;
    }
    char chunk[1 << 16];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0;) {
        // Tested before the chunk is added, so `bytes` never grows past `limit`; a file of exactly
        // `limit` bytes passes.
        if (bytes.size() + got > limit) {
            error = "cannot read " + path + " (larger than " + std::to_string(limit) + " bytes)";
            return false;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    // fread answers 0 both at the end of the file and on an error, and only ferror tells them
    // apart. The bytes read so far stay in `bytes`.
    if (std::ferror(file.get())) {
        error = "cannot read " + path + " (a read failed)";
        return false;
    }
    return true;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error, uint64_t limit) {
    return ReadInto(path, bytes, error, limit);
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error, uint64_t limit) {
    return ReadInto(path, bytes, error, limit);
}

}  // namespace host
