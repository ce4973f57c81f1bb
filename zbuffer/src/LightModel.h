// The light model's arithmetic, free of the host: the diffuse and specular terms, the
// reflection, and one light source's contribution at a surface point. Every vector of one
// call is in one frame (the shading's frame, see LightSources.h); light directions L point from
// the light towards the surface, V from the eye towards the surface, N out of the surface.
// Colours are doubles with 1.0 as nominal full intensity.
#pragma once
#include "EngineJobRecords.h"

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

// R = L - 2 (L . N) N.
Point3D Reflect(const Point3D& L, const Point3D& N);
// Adds the diffuse term of a light of `colour` arriving along L; true when it lights the
// surface (-(N . L) > 0).
bool Diffuse(const Surface& s, const Point3D& N, const double colour[3], const Point3D& L, double acc[3]);
// r^n for n >= 0 by squaring: within 2n units in the last place of pow, and no call.
double WholePower(double r, int n);
constexpr int kMostWholeShininess = 1024;  // shininess up to this, when whole, uses WholePower
// Adds the highlight of the reflected ray R seen along V (-(R . V) > 0.00001).
void Specular(const Surface& s, const Point3D& R, const Point3D& V, const double colour[3], double acc[3]);
// Adds light k's diffuse and specular terms at point P. A contribution that comes out
// non-finite is dropped whole (black).
void LightTerm(const LightSource& light, const Surface& s, const Point3D& P, const Point3D& N, const Point3D& V,
               bool spotExponentOn, double acc[3]);
