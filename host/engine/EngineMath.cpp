/*
 * Builds the matrix of a rotation from an axis and an angle, by Rodrigues' formula.
 */
#include "engine/EngineMath.h"
#include <cmath>

namespace host {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

Mat3 RotationAbout(Vec3 axis, double degrees) {
    // The axis may have any length except near zero, which Normalised leaves unscaled.
    Vec3 a = Normalised(axis);
    double r = degrees * kPi / 180, c = std::cos(r), s = std::sin(r), t = 1 - c;
    return Mat3{{{t * a.x * a.x + c, t * a.x * a.y - s * a.z, t * a.x * a.z + s * a.y},
                 {t * a.x * a.y + s * a.z, t * a.y * a.y + c, t * a.y * a.z - s * a.x},
                 {t * a.x * a.z - s * a.y, t * a.y * a.z + s * a.x, t * a.z * a.z + c}}};
}

}  // namespace host
