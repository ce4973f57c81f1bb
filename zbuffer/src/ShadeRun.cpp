// The colour pass's runs of visible samples (Shading.h): four samples at a time where the
// polygon allows it (the packed path, ShadeGroups.inc), one at a time through ShadeSample
// otherwise.
//
// The packed path assumes, checked once per polygon (PackedPathApplies): image mode in
// perspective; a smooth polygon without engine texture, host shader, transparency or the unlit
// flag; no per-light shadow masks (the sun's shadow counter is read per sample); highlights off
// or of a whole shininess up to kMostWholeShininess; every usable light source omnidirectional
// without a radius, at most kPackedLights of them. What every group of a run shares is
// broadcast into every lane once per run (RunConstants). Within that it does ShadePixel's
// arithmetic for each lane operation for operation, in the same order: packed doubles round
// exactly as scalar ones, and neither instruction set below fuses a multiply with an add, so
// every colour comes out bit for bit as ShadeSample makes it (a test holds the two against each
// other, on both instruction sets). Where ShadePixel branches, every lane computes and a mask
// keeps what the branch would have. A group whose normal or view direction can't be made unit
// goes to ShadeSample.
//
// The lanes come in two builds of the same code: four in two SSE2 registers, which every
// processor the module runs on has, and four in one AVX register, taken where the processor and
// the system support AVX (the shading's arithmetic is most of the frame, and AVX does it in half
// the instructions).
#include <immintrin.h>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <new>
#include "EyeFrame.h"
#include "LightModel.h"
#include "ShadeParts.h"
#include "Shading.h"

namespace {

// The helpers take and give whole vectors; inlined, they stay in registers.
#define LANES_INLINE [[gnu::always_inline]] inline

constexpr int kLanes = 4;         // samples per group
constexpr int kPackedLights = 8;  // the most point lights the packed path takes

bool OmniWithoutRadius(const LightSource& light) {
    return !light.usable || (light.type != kLightLine && light.type != kLightSpot && !(light.radius > 0));
}

// The lights ShadePixel adds per sample: without a mask, only without per-light shadows.
bool PointLightsShade(const JobSetup& job) { return !job.perLightShadows; }

bool PackedPathApplies(RenderJob& job, const MaterialRecord& m) {
    const PassState& pass = job.pass;
    if (job.request.stripMode || !job.perspective || job.passKind != PassKind::kColour) return false;
    if (!pass.smoothPolygon || pass.engineTexture || (job.texturesOn && m.texture != 0)) return false;
    if (pass.transparentPolygon || pass.alphaTexture || (m.flags & kMaterialUnlit) || job.buffers.mask) return false;
    const bool highlights = job.specularOn && m.shininess > 0;
    if (highlights &&
        !(m.shininess >= 1 && m.shininess <= kMostWholeShininess && m.shininess == std::floor(m.shininess)))
        return false;
    int usable = 0;
    for (int k = 1; k <= job.lightCount; ++k) {
        if (!OmniWithoutRadius(job.lights[k])) return false;
        usable += job.lights[k].usable;
    }
    return !PointLightsShade(job) || usable <= kPackedLights;
}

// What a deferred run's shading reads (DeferredRuns.h): the row's ends, the polygon's surface
// as PreparePolygonSurface left it, and the samples.
struct DeferredRunRecord {
    RunRow row;
    bool reversed;
    Surface surface;
    double ambient[3];
    int count;
    RunSample samples[kRunLength];
};
static_assert(sizeof(DeferredRunRecord) + 32 <= kDeferredSlotBytes, "a run's record fits its slot");

bool InSunShadow(const RenderJob& job, uint32_t v) { return job.buffers.counter && job.buffers.counter[v] > 0; }

// The packed path where the processor and the system support AVX, else SSE2.
ShadeCache::PackedPath BestPackedPath() {
    static const bool avx = __builtin_cpu_supports("avx");
    return avx ? ShadeCache::PackedPath::kAvx : ShadeCache::PackedPath::kSse2;
}

// Four lanes in two SSE2 registers: lanes 0 and 1 in `low`, 2 and 3 in `high`; each operation
// is two independent instructions.
namespace sse2 {

struct Lanes {
    __m128d low, high;
};

LANES_INLINE Lanes operator+(Lanes a, Lanes b) { return {a.low + b.low, a.high + b.high}; }
LANES_INLINE Lanes operator-(Lanes a, Lanes b) { return {a.low - b.low, a.high - b.high}; }
LANES_INLINE Lanes operator*(Lanes a, Lanes b) { return {a.low * b.low, a.high * b.high}; }
LANES_INLINE Lanes operator/(Lanes a, Lanes b) { return {a.low / b.low, a.high / b.high}; }
template <__m128d (*f)(__m128d, __m128d)>
LANES_INLINE Lanes Each(Lanes a, Lanes b) {
    return {f(a.low, b.low), f(a.high, b.high)};
}

LANES_INLINE Lanes Both(double a) { return {_mm_set1_pd(a), _mm_set1_pd(a)}; }
LANES_INLINE Lanes FourOf(double a, double b, double c, double d) { return {_mm_set_pd(b, a), _mm_set_pd(d, c)}; }
LANES_INLINE Lanes Sqrt(Lanes a) { return {_mm_sqrt_pd(a.low), _mm_sqrt_pd(a.high)}; }
LANES_INLINE Lanes And(Lanes a, Lanes b) { return Each<_mm_and_pd>(a, b); }
LANES_INLINE Lanes AndNot(Lanes a, Lanes b) { return Each<_mm_andnot_pd>(b, a); }  // a and not b
LANES_INLINE Lanes Or(Lanes a, Lanes b) { return Each<_mm_or_pd>(a, b); }
LANES_INLINE Lanes Xor(Lanes a, Lanes b) { return Each<_mm_xor_pd>(a, b); }
LANES_INLINE Lanes Greater(Lanes a, Lanes b) { return Each<_mm_cmpgt_pd>(a, b); }
LANES_INLINE Lanes Less(Lanes a, Lanes b) { return Each<_mm_cmplt_pd>(a, b); }
LANES_INLINE Lanes NotLess(Lanes a, Lanes b) { return Each<_mm_cmpge_pd>(a, b); }  // false for NaN, as `a >= b`
LANES_INLINE Lanes NotGreater(Lanes a, Lanes b) { return Each<_mm_cmple_pd>(a, b); }  // false for NaN
LANES_INLINE int Bits(Lanes mask) { return _mm_movemask_pd(mask.low) | _mm_movemask_pd(mask.high) << 2; }
LANES_INLINE __m128d MaskPair(bool first, bool second) {
    return _mm_castsi128_pd(_mm_set_epi32(-second, -second, -first, -first));
}
LANES_INLINE Lanes MaskOf(const bool lane[kLanes]) { return {MaskPair(lane[0], lane[1]), MaskPair(lane[2], lane[3])}; }
LANES_INLINE __m128d Low(Lanes a) { return a.low; }
LANES_INLINE __m128d High(Lanes a) { return a.high; }

#include "ShadeGroups.inc"

}  // namespace sse2

// Four lanes in one AVX register. The comparisons are the ordered, quiet ones: false for NaN,
// as SSE2's are.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx")
#endif
namespace avx {

using Lanes = __m256d;  // + - * / are the compiler's own

LANES_INLINE Lanes Both(double a) { return _mm256_set1_pd(a); }
LANES_INLINE Lanes FourOf(double a, double b, double c, double d) { return _mm256_set_pd(d, c, b, a); }
LANES_INLINE Lanes Sqrt(Lanes a) { return _mm256_sqrt_pd(a); }
LANES_INLINE Lanes And(Lanes a, Lanes b) { return _mm256_and_pd(a, b); }
LANES_INLINE Lanes AndNot(Lanes a, Lanes b) { return _mm256_andnot_pd(b, a); }  // a and not b
LANES_INLINE Lanes Or(Lanes a, Lanes b) { return _mm256_or_pd(a, b); }
LANES_INLINE Lanes Xor(Lanes a, Lanes b) { return _mm256_xor_pd(a, b); }
LANES_INLINE Lanes Greater(Lanes a, Lanes b) { return _mm256_cmp_pd(a, b, _CMP_GT_OQ); }
LANES_INLINE Lanes Less(Lanes a, Lanes b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
LANES_INLINE Lanes NotLess(Lanes a, Lanes b) { return _mm256_cmp_pd(a, b, _CMP_GE_OQ); }
LANES_INLINE Lanes NotGreater(Lanes a, Lanes b) { return _mm256_cmp_pd(a, b, _CMP_LE_OQ); }
LANES_INLINE int Bits(Lanes mask) { return _mm256_movemask_pd(mask); }
LANES_INLINE Lanes MaskOf(const bool lane[kLanes]) {
    return _mm256_castsi256_pd(_mm256_set_epi64x(-int64_t{lane[3]}, -int64_t{lane[2]}, -int64_t{lane[1]}, -int64_t{lane[0]}));
}
LANES_INLINE __m128d Low(Lanes a) { return _mm256_castpd256_pd128(a); }
LANES_INLINE __m128d High(Lanes a) { return _mm256_extractf128_pd(a, 1); }

#include "ShadeGroups.inc"

}  // namespace avx
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

}  // namespace

void ShadeRun(RenderJob& job, const RunRow& row, const RunSample* samples, int count, bool smooth, ShadeOneOfRun one) {
    const MaterialRecord& m = job.pass.materialRecord ? *job.pass.materialRecord : job.materials[0];
    ShadeCache& cache = job.pass.shadeCache;
    using Path = ShadeCache::PackedPath;
    if (cache.packedPath == Path::kUnknown)
        cache.packedPath = smooth && PackedPathApplies(job, m) ? BestPackedPath() : Path::kNo;
    if (cache.packedPath == Path::kNo) {
        for (int i = 0; i < count; ++i) one(job, row, samples[i], smooth);
        return;
    }
    PreparePolygonSurface(job, m);
    if (cache.packedPath == Path::kAvx)
        avx::ShadeRunInGroups(job, row, samples, count, smooth, one);
    else
        sse2::ShadeRunInGroups(job, row, samples, count, smooth, one);
}

const ShadingStage kLightModelShading = {ShadePixel, ShadeRun, true};
