// The host's JSON files (scenes, tours, projects) read one way: the file whole, then parsed,
// with messages in the host's words. A syntax error names its line and column; an error that
// the JSON library raises while a reader takes values apart is worded without the library's
// own prefix ("[json.exception.type_error.302] "), and the reader names the key's path.
//
// One rule for every reader's keys and numbers: a key the reader does not know ("materal") and
// a number outside its range refuse the file, naming the key's path ("materials[2].materal:
// unknown key", "settings.fogDensity: -1 is out of range 0..3.4e+38"). "comment" is a key of every
// object, read by nobody.
#pragma once
#include <initializer_list>
#include <stdexcept>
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

// A key or a value refused by the rule above; its text starts with the key's path.
struct JsonKeyError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The path of `key` inside the object at `path` ("settings.fogDensity"; the key alone at the
// top), and of item `index` of the list at `path` ("materials[2]").
std::string JsonKeyPath(const std::string& path, const std::string& key);
std::string JsonItemPath(const std::string& path, size_t index);

// Throws JsonKeyError "PATH.KEY: unknown key" for the first key of `object` that is neither in
// `known` nor "comment". Anything but an object is left to the reader.
void RefuseUnknownKeys(const nlohmann::json& object, const std::string& path,
                       std::initializer_list<const char*> known);

// `value` (found at `path`) when low <= value <= high; else throws JsonKeyError
// "PATH: VALUE is out of range LOW..HIGH" (or "... is not a number").
double JsonRealInRange(const nlohmann::json& value, const std::string& path, double low, double high);

// A number as messages write it: 32767, 4503599627370496, 0.5, 1e+308.
std::string JsonNumberText(double value);

}  // namespace host
