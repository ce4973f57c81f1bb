// Small vector algebra of the host stand-in's model: points, directions and rigid transforms
// (rotation, uniform scale, translation), all in doubles.
#pragma once
#include <cmath>

namespace host {

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator*(double s, Vec3 a) { return a * s; }
inline double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
// a / |a|, or a itself when it is (nearly) zero.
inline Vec3 Normalised(Vec3 a) {
    double n = Length(a);
    return n > 1e-12 ? a * (1.0 / n) : a;
}

// Rows of a 3x3 matrix; Apply gives M x v, ApplyTransposed M^T x v (the inverse of a rotation).
struct Mat3 {
    Vec3 row[3];
    Vec3 Apply(Vec3 v) const { return {Dot(row[0], v), Dot(row[1], v), Dot(row[2], v)}; }
    Vec3 ApplyTransposed(Vec3 v) const { return row[0] * v.x + row[1] * v.y + row[2] * v.z; }
};

// Rotation by `degrees` about the unit axis (right-handed).
Mat3 RotationAbout(Vec3 axis, double degrees);

}  // namespace host
