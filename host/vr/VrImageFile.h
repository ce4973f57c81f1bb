// Panorama images as files: JPEG or PNG by the name's extension, encoded in memory so that
// the bytes reach the disk through checked writes (VrPendingFiles).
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

}  // namespace host
