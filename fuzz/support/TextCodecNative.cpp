// The host's text conversions for the native fuzz build, through the C library's iconv
// instead of the system's code pages; the same contract (module/TextCodec.h).
#include <iconv.h>
#include <stdexcept>
#include "module/TextCodec.h"

namespace host {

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

std::string Utf8ToCp1251(const std::string& text) {
    std::string out;
    if (!Convert("CP1251", "UTF-8", text, out))
        throw std::invalid_argument("\"" + text + "\" is not UTF-8 or has characters beyond Windows-1251");
    return out;
}

}  // namespace host
