// stb's writer is compiled static into this file only.
#include "files/ImageFile.h"
#include <algorithm>
#include <cctype>
#include "ReplacingFile.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace host {

namespace {

const int kJpegQuality = 90;

// `end` must be given in lower case, since only the name is lowered. The strict > refuses a name
// that is nothing but the extension, such as ".png".
bool EndsWith(const std::string& name, const char* end) {
    std::string lower = name;
    // Taking unsigned char matters: tolower is undefined for negative values, which bytes of a
    // UTF-8 name can be where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const std::string e = end;
    return lower.size() > e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0;
}

bool IsJpegName(const std::string& name) { return EndsWith(name, ".jpg") || EndsWith(name, ".jpeg"); }

// stb may hand over the encoded data in several pieces, so each call adds to the end of the vector
// passed as `context`.
void Append(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(context);
    bytes->insert(bytes->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

}  // namespace

bool IsImageName(const std::string& name) { return IsJpegName(name) || EndsWith(name, ".png"); }

bool EncodeImage(const std::string& name, int width, int height, const std::vector<uint8_t>& rgb,
                 std::vector<uint8_t>& bytes, std::string& error) {
    bytes.clear();
    if (!IsImageName(name)) {
        error = name + ": an image name must end in .jpg, .jpeg or .png";
        return false;
    }
    // The encoder gets a bare pointer and no length, so the size must match first: a 4 x 2 image
    // needs exactly 24 bytes.
    if (rgb.size() != size_t(width) * height * 3) {
        error = name + ": no pixels to write";
        return false;
    }
    const int done = IsJpegName(name) ? stbi_write_jpg_to_func(Append, &bytes, width, height, 3, rgb.data(), kJpegQuality)
                                      : stbi_write_png_to_func(Append, &bytes, width, height, 3, rgb.data(), width * 3);
    if (!done || bytes.empty()) {
        error = name + ": the image could not be encoded";
        return false;
    }
    return true;
}

bool WriteImageFile(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                    std::string& error) {
    std::vector<uint8_t> bytes;
    if (!EncodeImage(IsDevice(path) ? std::string("device.png") : path, width, height, rgb, bytes, error)) return false;
    return WriteWholeFile(path, std::string(bytes.begin(), bytes.end()), error);
}

}  // namespace host
