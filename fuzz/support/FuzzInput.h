// Reading a fuzz input as a stream of fixed-width values; past its end every value is 0.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <string>

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    template <class T>
    T Take() {
        T value{};
        const size_t n = sizeof(T) < Left() ? sizeof(T) : Left();
        std::memcpy(&value, m_data + m_at, n);
        m_at += n;
        return value;
    }
    // Up to `count` bytes as a text.
    std::string Bytes(size_t count) {
        const size_t n = count < Left() ? count : Left();
        std::string text(reinterpret_cast<const char*>(m_data + m_at), n);
        m_at += n;
        return text;
    }
    size_t Left() const { return m_size - m_at; }
    const uint8_t* Here() const { return m_data + m_at; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// Stops the run with a message naming the broken property: libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                            \
    do {                                                                                 \
        if (!(condition)) {                                                              \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                \
        }                                                                                \
    } while (0)
