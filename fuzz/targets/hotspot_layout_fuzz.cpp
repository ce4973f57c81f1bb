// The hot-spot layout of one node on any links, angles and image sizes: at most n + 1
// rectangles, the link copies equal to links given, and nothing left allocated once the
// caller frees both arrays. A failed block request (every 7th input) fails cleanly.
#include <vector>
#include "FuzzInput.h"
#include "HotSpotLayout.h"
#include "NyRoot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const float angle = in.Take<float>();
    const int16_t height = in.Take<int16_t>(), width = in.Take<int16_t>();
    const uint8_t flags = in.Take<uint8_t>();
    std::vector<LinkRecord> links(in.Left() / sizeof(LinkRecord));
    if (links.size() > 4096) return 0;
    if (!links.empty()) std::memcpy(links.data(), in.Here(), links.size() * sizeof(LinkRecord));

    if (flags % 7 == 6) bmManager::FailNthAllocation(1 + (flags >> 4) % 2);
    int16_t count = -1;
    HotSpotRect* rects = nullptr;
    LinkRecord* copies = nullptr;
    const int16_t result = ComputeLinkHotSpots(int32_t(links.size()), links.empty() ? nullptr : links.data(), angle,
                                               1, height, width, &count, &rects, (flags & 1) ? &copies : nullptr,
                                               flags & 2);
    bmManager::ClearFailures();
    if (result == kEngineOk) {
        FUZZ_CHECK(count >= 0 && size_t(count) <= links.size() + 1);
        FUZZ_CHECK((count == 0 && links.empty()) == (rects == nullptr));
        for (int16_t i = 0; i < count && copies; ++i) {
            bool given = false;  // every copy is one of the links, bit for bit
            for (const LinkRecord& link : links) given = given || std::memcmp(&link, &copies[i], sizeof link) == 0;
            FUZZ_CHECK(given);
        }
    } else {
        FUZZ_CHECK(result == kEngineFailure && count == 0 && rects == nullptr && copies == nullptr);
    }
    bmManager::Free(&rects);
    bmManager::Free(&copies);
    FUZZ_CHECK(bmManager::LiveBlockCount() == 0);
    return 0;
}
