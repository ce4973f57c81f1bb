// The colour pass's runs of visible samples (Shading.h): two samples at a time in SSE2 where
// the polygon allows it, one at a time through ShadeSample otherwise.
//
// The pair path assumes, checked once per polygon (PairPathApplies): image mode in perspective;
// a smooth polygon without engine texture, host shader, transparency or the unlit flag; no
// per-light shadow masks (the sun's shadow counter is read per sample); highlights off or of a
// whole shininess up to kMostWholeShininess; every usable light source omnidirectional without
// a radius, at most kPairLights of them. What every pair of a run shares is broadcast into both
// lanes once per run (PairConstants). Within that it does ShadePixel's arithmetic for each lane
// operation for operation, in the same order: SSE2's packed doubles round exactly as its scalar
// ones, so every colour comes out bit for bit as ShadeSample makes it (a test holds the two
// against each other).
// Where ShadePixel branches, both lanes compute and a mask keeps what the branch would have.
// A pair whose normal or view direction can't be made unit goes to ShadeSample.
#include <emmintrin.h>
#include <cfloat>
#include <cmath>
#include "EyeFrame.h"
#include "LightModel.h"
#include "PixelPass.h"
#include "ShadeParts.h"
#include "Shading.h"

namespace {

// The helpers take and give whole vectors; inlined, they stay in registers.
#define PAIR_INLINE [[gnu::always_inline]] inline

using Lanes = __m128d;  // lane 0 the first sample of the pair, lane 1 the second

struct Vector2 {
    Lanes x, y, z;
};

Lanes Both(double a) { return _mm_set1_pd(a); }
Lanes Pair(double first, double second) { return _mm_set_pd(second, first); }
// +, -, * and / are the compiler's own for these vectors: addpd, subpd, mulpd, divpd.
Lanes And(Lanes a, Lanes b) { return _mm_and_pd(a, b); }
Lanes AndNot(Lanes a, Lanes b) { return _mm_andnot_pd(b, a); }  // a and not b
Lanes Negated(Lanes a) { return _mm_xor_pd(a, Both(-0.0)); }
Lanes Greater(Lanes a, Lanes b) { return _mm_cmpgt_pd(a, b); }
Lanes Less(Lanes a, Lanes b) { return _mm_cmplt_pd(a, b); }
Lanes NotLess(Lanes a, Lanes b) { return _mm_cmpge_pd(a, b); }  // false for NaN, as `a >= b`
Lanes Finite(Lanes a) { return _mm_cmple_pd(_mm_andnot_pd(Both(-0.0), a), Both(DBL_MAX)); }
Lanes Select(Lanes mask, Lanes a, Lanes b) { return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b)); }
// acc where the mask is clear, acc + term where it is set: ShadePixel's `if (...) acc += term`.
// The clear lanes add -0.0, which leaves every value as it is (-0.0 and NaN included).
Lanes AddWhere(Lanes mask, Lanes acc, Lanes term) {
    return acc + _mm_or_pd(_mm_and_pd(mask, term), _mm_andnot_pd(mask, Both(-0.0)));
}
bool AnyClear(Lanes mask) { return _mm_movemask_pd(mask) != 3; }
bool NoneSet(Lanes mask) { return _mm_movemask_pd(mask) == 0; }

PAIR_INLINE Vector2 Splat(const Point3D& a) { return {Both(a.x), Both(a.y), Both(a.z)}; }
PAIR_INLINE Vector2 Scaled2(const Vector2& a, Lanes s) { return {a.x * s, a.y * s, a.z * s}; }
PAIR_INLINE Vector2 Minus2(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
PAIR_INLINE Lanes Dot2(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
PAIR_INLINE Vector2 Reflect2(const Vector2& L, const Vector2& N) { return Minus2(L, Scaled2(N, Both(2) * Dot2(L, N))); }

PAIR_INLINE Lanes WholePower2(Lanes r, int n) {
    Lanes power = Both(1);
    for (;;) {
        if (n & 1) power = power * r;
        n >>= 1;
        if (n == 0) return power;
        r = r * r;
    }
}

struct Colour2 {
    Lanes c[3];
};

constexpr int kPairLights = 8;  // the most point lights the pair path takes

// A point light in both lanes.
struct PairLight {
    Vector2 position;
    Lanes colour[3], minDistance, maxDistance, attenuation;
    bool attenuates;
};

// What every pair of a run shares, in both lanes: broadcast once per run, not at every pair.
struct PairConstants {
    // The row's interpolation ends: from + step * t.
    bool perspective;
    Lanes wLeft, wRight;
    Vector2 normalFrom, normalStep, pointFrom, pointStep;
    // The view and the surface.
    Lanes turn, eyeDistance;  // turn: -1 for a polygon that faces away
    Lanes colour[3], specularColour[3], ambient[3], diffuse, specular;
    bool highlights;
    int shininess;
    // The lights.
    Lanes camera[3], sun[3];
    bool sunOn;
    Vector2 sunL;  // towards the sun
    int lights;
    PairLight light[kPairLights];
};

void Splat3(const double c[3], Lanes out[3]) {
    for (int k = 0; k < 3; ++k) out[k] = Both(c[k]);
}
Vector2 StepOf(const Point3D& from, const Point3D& to) {
    return {Both(to.x - from.x), Both(to.y - from.y), Both(to.z - from.z)};
}

bool OmniWithoutRadius(const LightSource& light) {
    return !light.usable || (light.type != kLightLine && light.type != kLightSpot && !(light.radius > 0));
}

// The lights ShadePixel adds per sample: without a mask, only without per-light shadows.
bool PointLightsShade(const RenderJob& job) { return !job.perLightShadows; }

bool PairPathApplies(RenderJob& job, const MaterialRecord& m) {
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
    return !PointLightsShade(job) || usable <= kPairLights;
}

PairConstants ConstantsOf(const RenderJob& job, const RunRow& r) {
    PairConstants k;
    k.perspective = r.perspective && r.wLeft > 0 && r.wRight > 0;
    k.wLeft = Both(r.wLeft), k.wRight = Both(r.wRight);
    k.normalFrom = Splat(r.normalLeft), k.normalStep = StepOf(r.normalLeft, r.normalRight);
    k.pointFrom = Splat(r.pointLeft), k.pointStep = StepOf(r.pointLeft, r.pointRight);
    k.turn = Both(job.pass.reversed ? -1 : 1);
    k.eyeDistance = Both(job.view.eyeDistance);
    const ShadeCache& cache = job.pass.shadeCache;
    const Surface& s = cache.surface;
    Splat3(s.colour, k.colour);
    Splat3(s.specularColour, k.specularColour);
    Splat3(cache.ambient, k.ambient);
    k.diffuse = Both(s.diffuse), k.specular = Both(s.specular);
    k.highlights = s.highlights;
    k.shininess = static_cast<int>(s.shininess);
    Splat3(job.cameraLightColour, k.camera);
    Splat3(job.sunColour, k.sun);
    k.sunOn = job.sunOn;
    k.sunL = Splat(Scaled(job.sunDirection, -1));
    k.lights = 0;
    for (int n = 1; PointLightsShade(job) && n <= job.lightCount; ++n) {
        const LightSource& l = job.lights[n];
        if (!l.usable) continue;
        PairLight& p = k.light[k.lights++];
        p.position = Splat(l.position);
        Splat3(l.colour, p.colour);
        p.minDistance = Both(l.minDistance), p.maxDistance = Both(l.maxDistance), p.attenuation = Both(l.attenuation);
        p.attenuates = l.attenuation != 0;
    }
    return k;
}

// Diffuse for lanes: acc += the term of a light of `colour` arriving along L, in the lanes of
// `where` that it lights (d > 0), which it answers; acc keeps its value in the others.
PAIR_INLINE Lanes Diffuse2(const PairConstants& k, const Vector2& N, const Lanes colour[3], const Vector2& L,
                           Lanes where, Colour2& acc) {
    const Lanes d = Negated(Dot2(N, L));
    const Lanes lit = And(where, Greater(d, Both(0)));
    acc.c[0] = AddWhere(lit, acc.c[0], k.colour[0] * colour[0] * d * k.diffuse);
    acc.c[1] = AddWhere(lit, acc.c[1], k.colour[1] * colour[1] * d * k.diffuse);
    acc.c[2] = AddWhere(lit, acc.c[2], k.colour[2] * colour[2] * d * k.diffuse);
    return lit;
}

// Specular for lanes, in the lanes of `where`: the highlight of the reflection of L seen along V.
PAIR_INLINE void Specular2(const PairConstants& k, const Vector2& L, const Vector2& N, const Vector2& V,
                           const Lanes colour[3], Lanes where, Colour2& acc) {
    if (!k.highlights || NoneSet(where)) return;
    const Lanes r = Negated(Dot2(Reflect2(L, N), V));
    const Lanes shows = And(where, Greater(r, Both(0.00001)));
    if (NoneSet(shows)) return;
    const Lanes f = WholePower2(r, k.shininess) * k.specular;
    acc.c[0] = AddWhere(shows, acc.c[0], k.specularColour[0] * colour[0] * f);
    acc.c[1] = AddWhere(shows, acc.c[1], k.specularColour[1] * colour[1] * f);
    acc.c[2] = AddWhere(shows, acc.c[2], k.specularColour[2] * colour[2] * f);
}

Lanes AllLanes() { return _mm_castsi128_pd(_mm_set1_epi32(-1)); }
Lanes MaskOf(bool first, bool second) { return _mm_castsi128_pd(_mm_set_epi32(-second, -second, -first, -first)); }
Colour2 Zero3() { return Colour2{{Both(0), Both(0), Both(0)}}; }

// A point light (omnidirectional, no radius) at the pair's points: LightTerm for lanes.
PAIR_INLINE void PointLight(const PairLight& light, const PairConstants& k, const Vector2& P, const Vector2& N,
                            const Vector2& V, Colour2& acc) {
    const Vector2 v = Minus2(P, light.position);
    const Lanes dist = _mm_sqrt_pd(Dot2(v, v));
    const Lanes arrives = AndNot(AndNot(NotLess(dist, Both(kNoLightDistance)), Less(dist, light.minDistance)),
                                 Greater(dist, light.maxDistance));
    if (NoneSet(arrives)) return;
    const Vector2 L = Scaled2(v, Both(1) / dist);
    Lanes intensity = Both(1);
    if (light.attenuates)
        intensity = intensity * (Both(1) / ((dist - light.minDistance) * light.attenuation + Both(1)));
    const Lanes colour[3] = {light.colour[0] * intensity, light.colour[1] * intensity, light.colour[2] * intensity};
    Colour2 term = Zero3();
    const Lanes lit = Diffuse2(k, N, colour, L, AllLanes(), term);
    Specular2(k, L, N, V, colour, lit, term);
    const Lanes keep = And(And(arrives, Finite(term.c[0])), And(Finite(term.c[1]), Finite(term.c[2])));
    for (int c = 0; c < 3; ++c) acc.c[c] = AddWhere(keep, acc.c[c], term.c[c]);
}

// SampleOnRow for lanes: the pair's normals and surface points.
PAIR_INLINE void PairOnRow(const PairConstants& k, const RunSample& a, const RunSample& b, Vector2& n, Vector2& P) {
    const Lanes s = Pair(a.fraction, b.fraction);
    Lanes t = s;
    if (k.perspective) {
        const Lanes denominator = (Both(1) - s) * k.wRight + s * k.wLeft;
        t = Select(Greater(denominator, Both(kLeastFractionDenominator)), s * k.wLeft / denominator, s);
    }
    auto lerp = [t](const Vector2& from, const Vector2& step) {
        return Vector2{from.x + step.x * t, from.y + step.y * t, from.z + step.z * t};
    };
    n = lerp(k.normalFrom, k.normalStep);
    P = lerp(k.pointFrom, k.pointStep);
}

// ShadeSample's normal for lanes: the interpolated one at unit length, turned for a polygon
// that faces away; false when a lane's is too short (ShadeSample then takes the flat one).
PAIR_INLINE bool UnitNormals(const PairConstants& k, const Vector2& n, Vector2& N) {
    const Lanes length = _mm_sqrt_pd(Dot2(n, n));
    if (AnyClear(Greater(length, Both(1e-12)))) return false;
    N = Scaled2(n, k.turn / length);
    return true;
}

// The view direction from the eye to each point, and the distances; false when a lane's
// distance is not above 0.
PAIR_INLINE bool ViewOfPair(const PairConstants& k, const Vector2& P, Vector2& V, Lanes& distance) {
    const Vector2 fromEye{P.x, P.y, P.z + k.eyeDistance};
    distance = _mm_sqrt_pd(Dot2(fromEye, fromEye));
    if (AnyClear(Greater(distance, Both(0)))) return false;
    V = Scaled2(fromEye, Both(1) / distance);
    return true;
}

bool InSunShadow(const RenderJob& job, uint32_t v) { return job.buffers.counter && job.buffers.counter[v] > 0; }

// Fog and the conversion to the colour buffer's floats, lane `lane` of the pair.
void StoreFoggedLane(RenderJob& job, const Colour2& colour, Lanes distance, int lane, uint32_t v) {
    double c[3], d[2];
    _mm_storeu_pd(d, distance);
    for (int k = 0; k < 3; ++k) {
        double both[2];
        _mm_storeu_pd(both, colour.c[k]);
        c[k] = both[lane];
    }
    ApplyFog(job, d[lane], c);
    float* target = job.buffers.colour + 3 * static_cast<size_t>(v);
    for (int k = 0; k < 3; ++k) target[k] = StoredChannel(c[k]);
}

// StoredChannel for both lanes of a channel: the floats in the low half, 0 for what is not finite.
__m128 StoredChannels(Lanes c) { return _mm_cvtpd_ps(And(Finite(c), c)); }

// The pair's colours into the colour buffer: lane 0 at sub-pixel a, lane 1 at b unless b is a.
void StorePair(RenderJob& job, const Colour2& colour, Lanes distance, uint32_t a, uint32_t b) {
    if (job.fogOn) {
        StoreFoggedLane(job, colour, distance, 0, a);
        if (b != a) StoreFoggedLane(job, colour, distance, 1, b);
        return;
    }
    const __m128 red = StoredChannels(colour.c[0]), green = StoredChannels(colour.c[1]),
                 blue = StoredChannels(colour.c[2]);
    const __m128 redGreen = _mm_unpacklo_ps(red, green);  // r0 g0 r1 g1
    float* first = job.buffers.colour + 3 * static_cast<size_t>(a);
    _mm_storel_pi(reinterpret_cast<__m64*>(first), redGreen);
    _mm_store_ss(first + 2, blue);
    if (b == a) return;
    float* second = job.buffers.colour + 3 * static_cast<size_t>(b);
    _mm_storeh_pi(reinterpret_cast<__m64*>(second), redGreen);
    _mm_store_ss(second + 2, _mm_shuffle_ps(blue, blue, 1));
}

// A run's pairs between the phases of shading them: sample 2i and 2i + 1 in pair i (the last
// sample of an odd run in both lanes of its pair).
constexpr int kRunPairs = (kRunLength + 1) / 2;
struct RunPairs {
    int count;                            // the pairs that could be done, first to last
    const RunSample* first[kRunPairs];    // lane 0
    const RunSample* second[kRunPairs];   // lane 1, the same sample as lane 0 for a lone one
    Vector2 N[kRunPairs], P[kRunPairs], V[kRunPairs];
    Lanes distance[kRunPairs];
    Colour2 colour[kRunPairs];
};

// Each phase goes over the whole run before the next begins: the pairs of a phase don't wait on
// one another, so the processor overlaps their square roots and divisions, where a pair worked
// from start to end would wait on each of its own in turn. Every lane still sees ShadePixel's
// operations in ShadePixel's order.

// The pairs' normals, points and views; a pair whose normal or view can't be made unit goes to
// ShadeSample, and the run keeps only the others.
template <typename OneByOne>
void GeometryOfPairs(const PairConstants& k, const RunSample* samples, int count, RunPairs& pairs, OneByOne one) {
    pairs.count = 0;
    for (int i = 0; i < count; i += 2) {
        const RunSample& a = samples[i];
        const RunSample& b = i + 1 < count ? samples[i + 1] : a;
        const int p = pairs.count;
        Vector2 n;
        PairOnRow(k, a, b, n, pairs.P[p]);
        if (!UnitNormals(k, n, pairs.N[p]) || !ViewOfPair(k, pairs.P[p], pairs.V[p], pairs.distance[p])) {
            one(a);
            if (&b != &a) one(b);
            continue;
        }
        pairs.first[p] = &a, pairs.second[p] = &b;
        ++pairs.count;
    }
}

// Ambient, the camera light and the sun.
void AmbientCameraAndSun(const RenderJob& job, const PairConstants& k, RunPairs& pairs) {
    for (int p = 0; p < pairs.count; ++p) {
        Colour2 camera = Zero3();
        Diffuse2(k, pairs.N[p], k.camera, pairs.V[p], AllLanes(), camera);
        Colour2& colour = pairs.colour[p];
        for (int c = 0; c < 3; ++c) colour.c[c] = k.ambient[c] + camera.c[c];
    }
    if (!k.sunOn) return;
    for (int p = 0; p < pairs.count; ++p) {
        const Lanes unshadowed =
            MaskOf(!InSunShadow(job, pairs.first[p]->subPixel), !InSunShadow(job, pairs.second[p]->subPixel));
        Colour2 sun = Zero3();
        Colour2& colour = pairs.colour[p];
        const Lanes lit = Diffuse2(k, pairs.N[p], k.sun, k.sunL, unshadowed, sun);
        for (int c = 0; c < 3; ++c) colour.c[c] = AddWhere(unshadowed, colour.c[c], sun.c[c]);
        Specular2(k, k.sunL, pairs.N[p], pairs.V[p], k.sun, lit, colour);
    }
}

void ShadePairs(RenderJob& job, const PairConstants& k, RunPairs& pairs) {
    AmbientCameraAndSun(job, k, pairs);
    for (int l = 0; l < k.lights; ++l)
        for (int p = 0; p < pairs.count; ++p)
            PointLight(k.light[l], k, pairs.P[p], pairs.N[p], pairs.V[p], pairs.colour[p]);
    int shaded = 0;
    for (int p = 0; p < pairs.count; ++p) {
        StorePair(job, pairs.colour[p], pairs.distance[p], pairs.first[p]->subPixel, pairs.second[p]->subPixel);
        shaded += pairs.first[p] == pairs.second[p] ? 1 : 2;
    }
    job.stats.Count(job.stats.figures.samplesShaded, shaded);
}

}  // namespace

void ShadeRun(RenderJob& job, const RunRow& row, const RunSample* samples, int count, bool smooth) {
    auto one = [&](const RunSample& r) { ShadeSampleOnRow(job, row, r, smooth); };
    const MaterialRecord& m = job.pass.materialRecord ? *job.pass.materialRecord : job.materials[0];
    ShadeCache& cache = job.pass.shadeCache;
    if (cache.pairPath == ShadeCache::PairPath::kUnknown)
        cache.pairPath = smooth && PairPathApplies(job, m) ? ShadeCache::PairPath::kYes : ShadeCache::PairPath::kNo;
    if (cache.pairPath != ShadeCache::PairPath::kYes) {
        for (int i = 0; i < count; ++i) one(samples[i]);
        return;
    }
    PreparePolygonSurface(job, m);
    const PairConstants k = ConstantsOf(job, row);
    RunPairs pairs;
    GeometryOfPairs(k, samples, count, pairs, one);
    ShadePairs(job, k, pairs);
}
