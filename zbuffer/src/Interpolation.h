// Interpolation between two ends, as the rasteriser does it along edges and spans and the
// colour pass's runs do it across a row (Rasteriser.cpp's conventions).
#pragma once
#include "EngineJobRecords.h"

// origin + delta t
inline Point3D Along(const Point3D& origin, const Point3D& delta, double t) {
    return Point3D{origin.x + delta.x * t, origin.y + delta.y * t, origin.z + delta.z * t};
}

inline Point3D Lerp(const Point3D& a, const Point3D& b, double t) {
    return Point3D{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

constexpr double kLeastFractionDenominator = 1e-10;

// The 3D fraction of a point at screen fraction s between two ends at view-axis distances
// wA and wB (a perspective projection); s itself when the distances are unusable.
inline double PerspectiveFraction(double s, double wA, double wB) {
    double denominator = (1 - s) * wB + s * wA;
    return denominator > kLeastFractionDenominator && wA > 0 && wB > 0 ? s * wA / denominator : s;
}
