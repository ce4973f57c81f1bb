// The light model's out-of-line parts: unit vectors, and the highlight of a shininess that is
// not whole.
#include "LightModel.h"
#include <cmath>

namespace {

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

bool FractionalPower(const Surface& s, double r, const double colour[3], const double acc[3], double& power) {
    if (HighlightVanishes(s, r, colour, acc)) return false;
    power = std::pow(r, s.shininess);
    return true;
}
