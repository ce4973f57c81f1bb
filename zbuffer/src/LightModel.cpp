// Conventions: L from the light to the surface, so a surface faces a light when N . L < 0;
// a light gives nothing when its distance to the point is below 1e-10 (no direction), outside
// its distance range, behind a directed light or a spot, or outside a spot's outer cone. The
// spot exponent applies to q > 0 only (q <= 0 gives 0, never a power of a negative number).
#include "LightModel.h"
#include <algorithm>
#include <cmath>
#include "EngineSceneRecords.h"

namespace {

constexpr double kNoDistance = 1e-10;

bool Finite3(const double c[3]) { return std::isfinite(c[0]) && std::isfinite(c[1]) && std::isfinite(c[2]); }

// Intensity of the light at P and the direction L it arrives along; false when it gives nothing.
bool Arrival(const LightSource& light, const Point3D& P, bool spotExponentOn, double& intensity, Point3D& L) {
    const bool directed = light.type == kLightLine || light.type == kLightSpot;
    Point3D v = Minus(P, light.position);
    const double a = Dot(v, light.axis);
    if (directed && a < 0) return false;
    intensity = 1;
    if (light.radius > 0) {  // the light spreads over a disc (line lights: a strip) about its axis
        Point3D w = Minus(v, Scaled(light.axis, a));
        double r = std::sqrt(Dot(w, w));
        if (r > light.radius) {
            if (light.type == kLightLine) return false;
            w = Scaled(w, light.radius / r);
        }
        if (light.type == kLightLine && light.exponent > 0.00001)
            intensity = std::min(1.0, (1 / light.exponent + 1) * (1 - r / light.radius));
        v = Minus(P, {light.position.x + w.x, light.position.y + w.y, light.position.z + w.z});
    }
    const double dist = std::sqrt(Dot(v, v));
    if (!(dist >= kNoDistance) || dist < light.minDistance || dist > light.maxDistance) return false;
    L = Scaled(v, 1 / dist);
    // No attenuation gives a factor of exactly 1 (dist >= minDistance here): no division then.
    if (light.attenuation != 0) intensity *= 1 / ((dist - light.minDistance) * light.attenuation + 1);
    if (light.type != kLightSpot) return true;
    const double q = Dot(L, light.axis);
    if (q < light.cosOuter) return false;
    if (spotExponentOn && std::fabs(light.exponent) > 0.00001) {
        double g = q > 0 ? std::pow(q, light.exponent) : 0;
        if (q < light.cosInner) g *= (q - light.cosOuter) / (light.cosInner - light.cosOuter);
        intensity *= g;
    }
    return true;
}

// True when the highlight f * specularColour * colour, f = r^shininess * specular, can't change
// acc by a bit, so that pow need not run: r in (0, 1) and shininess >= m (a power of two up to
// 64) give r^shininess <= r^m, worked out by squaring and doubled for every rounding on the
// way; a term below a quarter of acc's ulp (|acc| 2^-55) leaves acc + t == acc exactly, even
// at the foot of a binade. Non-finite factors or sums never pass.
bool HighlightVanishes(const Surface& s, double r, const double colour[3], const double acc[3]) {
    if (!(r < 1) || !(s.shininess >= 2)) return false;
    double power = r;
    for (int m = 2; m <= s.shininess && m <= 64; m *= 2) power *= power;
    const double bound = 2 * (power + 0x1p-1000) * std::fabs(s.specular);
    for (int c = 0; c < 3; ++c)
        if (!(std::fabs(s.specularColour[c] * colour[c]) * bound < std::fabs(acc[c]) * 0x1p-55)) return false;
    return true;
}

}  // namespace

Point3D Unit(const Point3D& a) {
    double length = std::sqrt(Dot(a, a));
    return length > 0 && std::isfinite(length) ? Scaled(a, 1 / length) : a;
}

Point3D Reflect(const Point3D& L, const Point3D& N) { return Minus(L, Scaled(N, 2 * Dot(L, N))); }

bool Diffuse(const Surface& s, const Point3D& N, const double colour[3], const Point3D& L, double acc[3]) {
    const double d = -Dot(N, L);
    if (!(d > 0)) return false;
    for (int c = 0; c < 3; ++c) acc[c] += s.colour[c] * colour[c] * d * s.diffuse;
    return true;
}

double WholePower(double r, int n) {
    double power = 1;
    for (;;) {
        if (n & 1) power *= r;
        n >>= 1;
        if (n == 0) return power;
        r *= r;
    }
}

void Specular(const Surface& s, const Point3D& R, const Point3D& V, const double colour[3], double acc[3]) {
    const double r = -Dot(R, V);
    if (!(r > 0.00001)) return;
    // A whole shininess (the usual case) takes a few multiplications; any other goes through
    // pow, which is skipped where the highlight can't change the sum.
    const int whole = s.shininess >= 1 && s.shininess <= kMostWholeShininess ? static_cast<int>(s.shininess) : 0;
    double power;
    if (whole == s.shininess) {
        power = WholePower(r, whole);
    } else {
        if (HighlightVanishes(s, r, colour, acc)) return;
        power = std::pow(r, s.shininess);
    }
    const double f = power * s.specular;
    for (int c = 0; c < 3; ++c) acc[c] += s.specularColour[c] * colour[c] * f;
}

void LightTerm(const LightSource& light, const Surface& s, const Point3D& P, const Point3D& N, const Point3D& V,
               bool spotExponentOn, double acc[3]) {
    if (!light.usable) return;
    double intensity = 0;
    Point3D L{};
    if (!Arrival(light, P, spotExponentOn, intensity, L)) return;
    const double colour[3] = {light.colour[0] * intensity, light.colour[1] * intensity, light.colour[2] * intensity};
    double term[3] = {0, 0, 0};
    if (Diffuse(s, N, colour, L, term) && s.highlights) Specular(s, Reflect(L, N), V, colour, term);
    if (!Finite3(term)) return;
    for (int c = 0; c < 3; ++c) acc[c] += term[c];
}
