// Images as files, the host's one encoder: JPEG or PNG by the name's extension, encoded in
// memory so that the bytes reach the disk through checked writes (PendingFiles, or a
// ReplacingFile for one image). stb's writer is compiled into ImageFile.cpp only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// True for names ending in ".jpg", ".jpeg" or ".png" (any case).
bool IsImageName(const std::string& name);

// RGB rows as the file `name` asks for; false with `error` for another extension or when the
// encoder fails.
bool EncodeImage(const std::string& name, int width, int height, const std::vector<uint8_t>& rgb,
                 std::vector<uint8_t>& bytes, std::string& error);

// Encodes `rgb` as `path` asks for and writes it whole: a failure keeps the old file. A device
// (/dev/null, a pipe) takes PNG data whatever its name.
bool WriteImageFile(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                    std::string& error);

}  // namespace host
