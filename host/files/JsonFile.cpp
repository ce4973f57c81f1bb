/*
 * Reads JSON from text or a file and checks keys and numbers, wording errors so that they show
 * where the trouble lies. Reading and parsing answer false with `error` set, while the key and
 * range checks throw JsonKeyError, so callers must handle both. Paths grow from the outside in, as
 * in "a.b[2]", through the two path helpers.
 */
#include "files/JsonFile.h"
#include <cmath>
#include <cstdio>
#include "files/WholeFile.h"

namespace host {

// Drops the library's leading tag, as in "[json.exception.parse_error.101] "; text without such a
// tag is returned whole.
std::string JsonErrorText(const nlohmann::json::exception& e) {
    std::string text = e.what();
    if (!text.empty() && text[0] == '[') {
        const size_t end = text.find("] ");
        if (end != std::string::npos) text.erase(0, end + 2);
    }
    return text;
}

std::string JsonKeyPath(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

std::string JsonItemPath(const std::string& path, size_t index) { return path + "[" + std::to_string(index) + "]"; }

void RefuseUnknownKeys(const nlohmann::json& object, const std::string& path,
                       std::initializer_list<const char*> known) {
    // A value that is not an object passes silently, so its type has to be checked elsewhere.
    // Nested objects are not visited either.
    if (!object.is_object()) return;
    for (const auto& item : object.items()) {
        // The key "comment" is accepted in any object checked here, without being listed in
        // `known`.
        bool found = item.key() == "comment";
        for (const char* key : known) found = found || item.key() == key;
        if (!found) throw JsonKeyError(JsonKeyPath(path, item.key()) + ": unknown key");
    }
}

std::string JsonNumberText(double value) {
    char text[32];
    // Whole numbers print in full: 12345678901 would become 1.23456789e+10 with %.10g. The bound
    // keeps the text within the buffer, and NaN or infinity fails it and takes %.10g.
    const bool whole = std::fabs(value) < 1e17 && value == std::floor(value);  // exactly, up to 17 digits
    std::snprintf(text, sizeof text, whole ? "%.0f" : "%.10g", value);
    return text;
}

double JsonRealInRange(const nlohmann::json& value, const std::string& path, double low, double high) {
    if (!value.is_number()) throw JsonKeyError(path + ": " + value.dump() + " is not a number");
    const double v = value.get<double>();
    // Written as a negated test so that NaN, for which both comparisons are false, is refused too.
    // Both limits are allowed values.
    if (!(v >= low && v <= high))
        throw JsonKeyError(path + ": " + JsonNumberText(v) + " is out of range " + JsonNumberText(low) + ".." +
                           JsonNumberText(high));
    return v;
}

namespace {

// "parse error at line 3, column 7: syntax error while parsing value - invalid literal; last
// read: 'tru'" becomes "parse error at line 3, column 7: invalid literal; last read: 'tru'".
std::string SyntaxErrorText(const nlohmann::json::parse_error& e) {
    std::string text = JsonErrorText(e);
    const size_t at = text.find("at line ");
    // The search starts at "at line " so that an earlier colon can't be taken for the one that
    // ends the position.
    const size_t colon = text.find(": ", at == std::string::npos ? 0 : at);
    if (at == std::string::npos || colon == std::string::npos) return text;
    std::string place = "parse error " + text.substr(at, colon - at), what = text.substr(colon + 2);
    const size_t dash = what.find(" - ");
    if (dash != std::string::npos) what.erase(0, dash + 3);
    return place + ": " + what;
}

}  // namespace

bool ParseJson(const std::string& text, const char* kind, nlohmann::json& value, std::string& error) {
    try {
        // When parsing throws, the assignment never happens and `value` keeps what it held.
        value = nlohmann::json::parse(text);
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        error = std::string("not a JSON ") + kind + ": " + SyntaxErrorText(e);
    }
    return false;
}

bool ReadJsonFile(const std::string& path, const char* kind, nlohmann::json& value, std::string& error) {
    std::string text;
    if (!ReadWholeFile(path, text, error)) return false;
    if (ParseJson(text, kind, value, error)) return true;
    error = path + ": " + error;
    return false;
}

}  // namespace host
