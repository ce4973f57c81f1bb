// The text codec for the native fuzz build, through the C library's iconv instead of the
// system's code pages; the same contract (TextCodec.h).
#include <iconv.h>
#include <stdexcept>
#include "TextCodec.h"

namespace TextCodec {

namespace {

bool Convert(const char* to, const char* from, const std::string& text, std::string& out) {
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1)) return false;
    out.assign(text.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size(), outLeft = out.size();
    char* at = &out[0];
    const bool ok = iconv(cd, &in, &inLeft, &at, &outLeft) != size_t(-1) && inLeft == 0;
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return ok;
}

}  // namespace

std::string Cp1251ToUtf8(const std::string& text) {
    std::string out;
    Convert("UTF-8", "CP1251", text, out);  // 0x98, the one byte without a character, stops it
    return out;
}

bool Utf8ToCp1251(const std::string& utf8, std::string& cp1251) {
    if (Convert("CP1251", "UTF-8", utf8, cp1251)) return true;
    cp1251.clear();
    return false;
}

std::string Utf8ToCp1251(const std::string& utf8) {
    std::string out;
    if (!Utf8ToCp1251(utf8, out))
        throw std::invalid_argument("\"" + utf8 + "\" is not UTF-8 or has characters beyond Windows-1251");
    return out;
}

}  // namespace TextCodec
