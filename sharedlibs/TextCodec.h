// Texts cross between UTF-8 (source texts, scenes, projects, tours, the console) and
// Windows-1251 (what the modules, their resources and the colour files hold). One codec for
// the host stand-in and the tools, over the system's code page tables; a static library of its
// own, apart from NyRoot.dll, which stands for the host's library and carries nothing of ours.
#pragma once
#include <string>

namespace TextCodec {

std::string Cp1251ToUtf8(const std::string& text);

// False, with `cp1251` empty, when `utf8` is not UTF-8 or holds a character that Windows-1251
// cannot hold.
bool Utf8ToCp1251(const std::string& utf8, std::string& cp1251);
// The same, throwing std::invalid_argument naming the text and the reason instead.
std::string Utf8ToCp1251(const std::string& utf8);

}  // namespace TextCodec
