/*
 * Builds repeatable test data by mixing single random bytes with runs of one value.
 */
#include "TestBytes.h"
#include <algorithm>
#include <random>

std::string AwkwardBytes(size_t n, unsigned seed) {
    static const unsigned char kRuns[] = {0x00, 0xFF, '\r', '\n', 0x1B, 0x04, 0x1A};
    std::mt19937 random(seed);
    std::string bytes;
    bytes.reserve(n);
    while (bytes.size() < n) {
        unsigned r = random();
        // Runs are 1 to 300 bytes, cut so the total is exactly n.
        if (r % 4 == 0) bytes.append(std::min<size_t>(1 + (r >> 8) % 300, n - bytes.size()), (char)kRuns[(r >> 4) % 7]);
        else bytes.push_back((char)(r >> 16));
    }
    return bytes;
}
