// Hot-spot layout. Conventions:
// - Angles are doubles; products are formed left to right as written, with 1/360 as the double
//   nearest to it, and every step is rounded to a double (the library is built for SSE2, not
//   the x87's wider registers), so the pixel edges are fixed to the last bit.
// - Columns and rows are 16-bit: every computed edge keeps the low 16 bits, sign-extended;
//   comparisons and sums of edges happen in int after promotion.
// - trunc() cuts toward zero like the processor's truncating conversion, including its answer
//   for values out of the 32-bit range (0x80000000, whose low 16 bits are 0).
// - The links are taken as ordered by increasing angle within -180..180; input that is not
//   still stops at the n + 1 entries allocated (or at 32767, the most a 16-bit count holds).
#include "HotSpotLayout.h"
#include <cmath>
#include <cstring>
#include <limits>
#include "NyRoot.h"

namespace {

const double kInv360 = 1.0 / 360.0;

int16_t Low16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v))); }

int32_t TruncToInt(double v) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) return std::numeric_limits<int32_t>::min();  // NaN too
    return static_cast<int32_t>(v);
}

int16_t Trunc16(double v) { return Low16(TruncToInt(v)); }
int32_t Half(int32_t v) { return v / 2; }  // C division rounds toward zero

class RectStore {
public:
    RectStore(HotSpotRect* rects, LinkRecord* copies, int32_t capacity, int16_t* count)
        : m_rects(rects), m_copies(copies), m_capacity(capacity), m_count(count) {}

    // False when no entry is left: the layout ends there.
    bool Store(int32_t left, int32_t top, int32_t right, int32_t bottom, const LinkRecord& link) {
        const int32_t index = *m_count;
        if (index >= m_capacity) return false;
        HotSpotRect& r = m_rects[index];
        r.left = Low16(left);
        r.top = Low16(top);
        r.right = Low16(right);
        r.bottom = Low16(bottom);
        r.identifier = Low16(254 - index);
        if (m_copies) std::memcpy(&m_copies[index], &link, sizeof link);
        *m_count = static_cast<int16_t>(index + 1);
        return true;
    }

private:
    HotSpotRect* m_rects;
    LinkRecord* m_copies;
    int32_t m_capacity;
    int16_t* m_count;
};

struct Layout {
    int32_t width;  // W
    int16_t m;      // hot-spot width in columns
    int16_t top, bottom;

    int16_t Column(double angle) const { return Trunc16((angle + 180.0) * width * kInv360); }
};

Layout MakeLayout(double angle, int16_t height, int16_t width) {
    if (angle > 90.0) angle = 90.0;
    Layout l;
    l.width = width;
    l.m = Trunc16((angle + 180.0) * width * kInv360 - width * 0.5);
    l.top = Trunc16(Half(height) - angle * 0.5 * width * kInv360);
    l.bottom = Low16(height - l.top);
    return l;
}

// Stores the rectangles of one link; false when the entries ran out.
bool StoreLink(const Layout& l, int16_t previous, int16_t current, int16_t next, const LinkRecord& link,
               RectStore& store) {
    const int32_t W = l.width;
    int16_t left = (l.m + previous + 4 < current) ? Low16(current - Half(l.m))
                                                  : Low16(current - Half(current - previous) + 2);
    int16_t right = (current + l.m + 4 < next) ? Low16(current + Half(l.m))
                                               : Low16(current + Half(next - current) - 2);
    if (left < 0) {
        if (right <= 0) {
            left = Low16(left + W);
            right = Low16(right + W);
        }
        if (left < 0) {
            if (!store.Store(W + left, l.top, W, l.bottom, link)) return false;
            left = 0;
        }
    }
    if (left >= W && right > W) {
        left = Low16(left - W);
        right = Low16(right - W);
    }
    if (right > W) {
        if (!store.Store(0, l.top, right - W, l.bottom, link)) return false;
        right = Low16(W);
    }
    return store.Store(left, l.top, right, l.bottom, link);
}

void LayOutLinks(int32_t n, const LinkRecord* links, const Layout& l, RectStore& store) {
    int16_t previous = l.Column(links[n - 1].direction - 360.0);
    int16_t current = l.Column(links[0].direction);
    for (int32_t i = 0; i < n; ++i) {
        const int16_t next = (i == n - 1) ? l.Column(links[0].direction + 360.0) : l.Column(links[i + 1].direction);
        if (!StoreLink(l, previous, current, next, links[i], store)) return;
        previous = current;
        current = next;
    }
}

}  // namespace

extern "C" int16_t ComputeLinkHotSpots(int32_t linkCount, const LinkRecord* links, float hotSpotAngle, int32_t,
                                       int16_t height, int16_t width, int16_t* rectCount, HotSpotRect** rects,
                                       LinkRecord** linkCopies, int32_t) {
    if (!rectCount || !rects) return kEngineFailure;
    *rectCount = 0;
    *rects = nullptr;
    if (linkCopies) *linkCopies = nullptr;
    if (!links || linkCount < 1) return kEngineOk;

    const uint64_t entries = static_cast<uint64_t>(linkCount) + 1;
    if (entries * sizeof(LinkRecord) > 0xFFFFFFFFull) return kEngineFailure;
    *rects = static_cast<HotSpotRect*>(bmManager::AllocBlock(static_cast<uint32_t>(entries * sizeof(HotSpotRect)), 0, 0));
    if (!*rects) return kEngineFailure;
    if (linkCopies) {
        *linkCopies = static_cast<LinkRecord*>(bmManager::AllocBlock(static_cast<uint32_t>(entries * sizeof(LinkRecord)), 0, 0));
        if (!*linkCopies) {
            bmManager::Free(rects);
            return kEngineFailure;
        }
    }
    const int32_t capacity = entries < 32767 ? static_cast<int32_t>(entries) : 32767;
    RectStore store(*rects, linkCopies ? *linkCopies : nullptr, capacity, rectCount);
    LayOutLinks(linkCount, links, MakeLayout(hotSpotAngle, height, width), store);
    return kEngineOk;
}
