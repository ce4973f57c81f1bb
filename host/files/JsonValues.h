// Numbers of the host's JSON files, checked in the width the file gives: an integer is range-
// checked as the 64-bit value written before it is narrowed (so 4294967299 is refused, not
// read as 3), and a real must be finite. Both throw std::invalid_argument naming `what`.
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <nlohmann/json.hpp>

namespace host {

template <class T>
T JsonInteger(const nlohmann::json& value, const std::string& what, T low = std::numeric_limits<T>::min(),
              T high = std::numeric_limits<T>::max()) {
    bool inRange = false;
    if (value.is_number_unsigned()) {
        const uint64_t v = value.get<uint64_t>();
        inRange = high >= 0 && v <= uint64_t(high) && (low <= 0 || v >= uint64_t(low));
    } else if (value.is_number_integer()) {
        const int64_t v = value.get<int64_t>();
        inRange = v >= int64_t(low) && (high < 0 ? v <= int64_t(high) : v < 0 || uint64_t(v) <= uint64_t(high));
    }
    if (!inRange)
        throw std::invalid_argument(what + " " + value.dump() + " is not an integer from " + std::to_string(low) +
                                    " to " + std::to_string(high));
    return value.is_number_unsigned() ? T(value.get<uint64_t>()) : T(value.get<int64_t>());
}

// The integer at `key` of `object`, or `fallback` when the key is missing.
template <class T>
T JsonIntegerAt(const nlohmann::json& object, const char* key, T fallback, T low = std::numeric_limits<T>::min(),
              T high = std::numeric_limits<T>::max()) {
    auto at = object.find(key);
    return at == object.end() ? fallback : JsonInteger<T>(*at, std::string("\"") + key + "\"", low, high);
}

inline double JsonReal(const nlohmann::json& value, const std::string& what) {
    if (!value.is_number() || !std::isfinite(value.get<double>()))
        throw std::invalid_argument(what + " " + value.dump() + " is not a finite number");
    return value.get<double>();
}

inline double JsonRealAt(const nlohmann::json& object, const char* key, double fallback) {
    auto at = object.find(key);
    return at == object.end() ? fallback : JsonReal(*at, std::string("\"") + key + "\"");
}

// True when every number inside `value` is finite: JSON has no other numbers, and the
// library writes the others as null, which no reader takes for a number again.
inline bool AllNumbersFinite(const nlohmann::json& value) {
    if (value.is_number_float()) return std::isfinite(value.get<double>());
    if (value.is_structured())
        for (const nlohmann::json& item : value)
            if (!AllNumbersFinite(item)) return false;
    return true;
}

}  // namespace host
