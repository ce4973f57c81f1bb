// The host's JSON files (scenes, tours, projects) read one way: the file whole, then parsed,
// with messages in the host's words. A syntax error names its line and column; an error that
// the JSON library raises while a reader takes values apart is worded without the library's
// own prefix ("[json.exception.type_error.302] "), and the reader names the key's path.
#pragma once
#include <string>
#include <nlohmann/json.hpp>

namespace host {

// Parses `text` as the JSON of a `kind` ("scene", "tour", "project"); false with `error`
// "not a JSON KIND: parse error at line L, column C: what the parser found".
bool ParseJson(const std::string& text, const char* kind, nlohmann::json& value, std::string& error);

// Reads `path` whole and parses it; errors as ParseJson's, after "PATH: ".
bool ReadJsonFile(const std::string& path, const char* kind, nlohmann::json& value, std::string& error);

// The library's message of `e` without its "[json.exception.KIND.N] " prefix.
std::string JsonErrorText(const nlohmann::json::exception& e);

}  // namespace host
