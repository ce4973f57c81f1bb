// Texts cross between the host's files (UTF-8: scenes, projects, tours, the console) and the
// modules (Windows-1251).
#pragma once
#include <string>

namespace host {

std::string Cp1251ToUtf8(const std::string& text);
// Throws std::invalid_argument naming the text when it is not UTF-8 or holds a character that
// Windows-1251 cannot hold.
std::string Utf8ToCp1251(const std::string& text);

}  // namespace host
