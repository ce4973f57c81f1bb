// Texture pixels from a PNG or JPEG file, for the scene reader and the engine host alike.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// RGBA rows, top row first; false with `error` ("PATH: why") when the file can't be decoded.
bool ReadTextureFile(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height, std::string& error);

}  // namespace host
