// The light model's arithmetic, free of the host: the diffuse and specular terms, the
// reflection, and one light source's contribution at a surface point. Every vector of one
// call is in one frame (the shading's frame, see LightSources.h); light directions L point from
// the light towards the surface, V from the eye towards the surface, N out of the surface.
// Colours are doubles with 1.0 as nominal full intensity.
#pragma once
#include <algorithm>
#include <cmath>
#include "EngineJobRecords.h"
#include "EngineSceneRecords.h"

// The surface as one sample sees it: the material, with the colours a texture or a host
// shader may have replaced.
struct Surface {
    double colour[3];
    double ambient[3];
    double diffuse, specular, shininess;
    double specularColour[3];
    bool highlights;           // highlights on and shininess > 0
};

// One light source in the shading's frame. Camera lights arrive here as spots.
struct LightSource {
    bool usable = false;       // false: it gives nothing (no record, a non-finite value)
    int type = 0;              // kLightOmni, kLightLine or kLightSpot
    double colour[3] = {};
    Point3D position{}, axis{};
    double radius = 0, cosInner = 1, cosOuter = 0, exponent = 0;
    double minDistance = 0, maxDistance = 0, attenuation = 0;
};

inline double Dot(const Point3D& a, const Point3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Point3D Minus(const Point3D& a, const Point3D& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Point3D Scaled(const Point3D& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
// a / |a|, or a itself when its length is 0 or not finite.
Point3D Unit(const Point3D& a);

// The terms below run for every lit sample, so they are defined here, where the shading's
// compiler can inline them. Conventions: L from the light to the surface, so a surface faces a
// light when N . L < 0; a light gives nothing when its distance to the point is below 1e-10 (no
// direction), outside its distance range, behind a directed light or a spot, or outside a
// spot's outer cone. The spot exponent applies to q > 0 only (q <= 0 gives 0, never a power of
// a negative number).

// R = L - 2 (L . N) N.
inline Point3D Reflect(const Point3D& L, const Point3D& N) { return Minus(L, Scaled(N, 2 * Dot(L, N))); }

// Adds the diffuse term of a light of `colour` arriving along L; true when it lights the
// surface (-(N . L) > 0).
inline bool Diffuse(const Surface& s, const Point3D& N, const double colour[3], const Point3D& L, double acc[3]) {
    const double d = -Dot(N, L);
    if (!(d > 0)) return false;
    for (int c = 0; c < 3; ++c) acc[c] += s.colour[c] * colour[c] * d * s.diffuse;
    return true;
}

// r^n for n >= 0 by squaring: within 2n units in the last place of pow, and no call.
inline double WholePower(double r, int n) {
    double power = 1;
    for (;;) {
        if (n & 1) power *= r;
        n >>= 1;
        if (n == 0) return power;
        r *= r;
    }
}
constexpr int kMostWholeShininess = 1024;  // shininess up to this, when whole, uses WholePower

// r^shininess for a shininess that is not whole, by pow; false, and no call, where the
// highlight can't change acc by a bit.
bool FractionalPower(const Surface& s, double r, const double colour[3], const double acc[3], double& power);

// Adds the highlight of the reflected ray R seen along V (-(R . V) > 0.00001). A whole
// shininess (the usual case) takes a few multiplications.
inline void Specular(const Surface& s, const Point3D& R, const Point3D& V, const double colour[3], double acc[3]) {
    const double r = -Dot(R, V);
    if (!(r > 0.00001)) return;
    const int whole = s.shininess >= 1 && s.shininess <= kMostWholeShininess ? static_cast<int>(s.shininess) : 0;
    double power;
    if (whole == s.shininess)
        power = WholePower(r, whole);
    else if (!FractionalPower(s, r, colour, acc, power))
        return;
    const double f = power * s.specular;
    for (int c = 0; c < 3; ++c) acc[c] += s.specularColour[c] * colour[c] * f;
}

constexpr double kNoLightDistance = 1e-10;

// Intensity of the light at P and the direction L it arrives along; false when it gives nothing.
inline bool LightArrival(const LightSource& light, const Point3D& P, bool spotExponentOn, double& intensity,
                         Point3D& L) {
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
    if (!(dist >= kNoLightDistance) || dist < light.minDistance || dist > light.maxDistance) return false;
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

// Adds light k's diffuse and specular terms at point P. A contribution that comes out
// non-finite is dropped whole (black).
inline void LightTerm(const LightSource& light, const Surface& s, const Point3D& P, const Point3D& N, const Point3D& V,
                      bool spotExponentOn, double acc[3]) {
    if (!light.usable) return;
    double intensity = 0;
    Point3D L{};
    if (!LightArrival(light, P, spotExponentOn, intensity, L)) return;
    const double colour[3] = {light.colour[0] * intensity, light.colour[1] * intensity, light.colour[2] * intensity};
    double term[3] = {0, 0, 0};
    if (Diffuse(s, N, colour, L, term) && s.highlights) Specular(s, Reflect(L, N), V, colour, term);
    if (!(std::isfinite(term[0]) && std::isfinite(term[1]) && std::isfinite(term[2]))) return;
    for (int c = 0; c < 3; ++c) acc[c] += term[c];
}
