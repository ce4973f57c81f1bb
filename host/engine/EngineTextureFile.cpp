// Decoding texture files. stb's image reader is compiled static into this file only.
#include "engine/EngineTextureFile.h"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace host {

bool ReadTextureFile(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height, std::string& error) {
    int channels = 0;
    // The 4 makes stb expand grey or RGB files to RGBA, with alpha 255 where the file has none;
    // `channels` still receives the file's own count.
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!data) {
        error = path + ": " + stbi_failure_reason();
        return false;
    }
    // The cast comes first so that the product is computed in size_t, not int.
    rgba.assign(data, data + static_cast<size_t>(width) * height * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace host
