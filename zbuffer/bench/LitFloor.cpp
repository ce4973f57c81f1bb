/*
 * Finds the sphere that each sub-pixel of the scene sees, then lights those points in a plain
 * loop. VisibleSamples builds the camera's rays, and CastSpheres keeps the nearest hit per
 * sub-pixel and appends position, normal and sphere number where there is one. LightSamples takes
 * those arrays with the same scene and writes its colours in the same order. The arrays run in
 * parallel: sample i owns floats 3i to 3i + 2 and entry i of the sphere list. Casting is a
 * separate call, so a caller can time the lighting alone.
 */
#include "LitFloor.h"
#include "LightModel.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace bench {
namespace {

using host::Vec3;

using host::Cross;
using host::Dot;
Vec3 Unit(Vec3 a) { return a * (1 / std::sqrt(Dot(a, a))); }

// The camera's rays through sub-pixel centres: direction = forward + x right + y up.
struct Rays {
    Vec3 eye, forward, right, up;
    double halfWidth, halfHeight;  // tangents of the half angles
    int columns, rows;
    // The direction is not of unit length: its part along forward is 1, so a ray parameter t is
    // also the depth along forward. With 4 columns, column 0 lies at 0.5 / 4 * 2 - 1 = -0.75 of
    // halfWidth; row 0 is the top row.
    Vec3 Through(int j, int y) const {
        const double x = ((j + 0.5) / columns * 2 - 1) * halfWidth, v = (1 - (y + 0.5) / rows * 2) * halfHeight;
        return forward + right * x + up * v;
    }
};

Rays RaysOf(const host::Scene& s, int l) {
    Rays r;
    r.eye = s.camera.eye;
    r.forward = Unit(s.camera.target - s.camera.eye);
    r.right = Unit(Cross(r.forward, s.camera.up));
    // right and forward are perpendicular unit vectors, so this product already has length 1.
    r.up = Cross(r.right, r.forward);
    r.halfWidth = std::tan(s.camera.fieldOfView * 3.14159265358979323846 / 360);  // across the width
    r.columns = s.width * l, r.rows = s.height * l;
    r.halfHeight = r.halfWidth * r.rows / r.columns;
    return r;
}

// Nearest hit of each sub-pixel's ray with the exact spheres, visiting only the sub-pixels of
// a generous screen box about each sphere.
void CastSpheres(const Rays& r, LitSamples& out) {
    const size_t n = size_t(r.columns) * r.rows;
    std::vector<float> nearest(n, 1e30f);
    // 0xFF marks a sub-pixel without a hit; sphere numbers end at 215, so the two can't meet.
    std::vector<uint8_t> sphere(n, 0xFF);
    for (int k = 0; k < kSphereCount; ++k) {
        const Vec3 c = SphereCentre(k) - r.eye;
        const double depth = Dot(c, r.forward);
        const double xc = Dot(c, r.right) / depth, yc = Dot(c, r.up) / depth;
        const double reach = 2 * kSphereRadius / (depth - kSphereRadius) * (1 + std::fabs(xc) + std::fabs(yc));
        auto column = [&](double x) { return (x / r.halfWidth + 1) / 2 * r.columns; };
        auto row = [&](double y) { return (1 - y / r.halfHeight) / 2 * r.rows; };
        const int j0 = std::max(0, int(column(xc - reach))), j1 = std::min(r.columns - 1, int(column(xc + reach)));
        // Rows count downwards while y counts upwards, so the upper edge yc + reach gives the
        // first row.
        const int y0 = std::max(0, int(row(yc + reach))), y1 = std::min(r.rows - 1, int(row(yc - reach)));
        for (int y = y0; y <= y1; ++y)
            for (int j = j0; j <= j1; ++j) {
                const Vec3 d = r.Through(j, y);
                // Solves |t d - c|^2 = radius^2 with b as half the usual linear term; a negative q
                // means that the ray misses.
                const double a = Dot(d, d), b = Dot(d, c), q = b * b - a * (Dot(c, c) - kSphereRadius * kSphereRadius);
                if (q < 0) continue;
                const double t = (b - std::sqrt(q)) / a;
                const size_t v = size_t(y) * r.columns + j;
                if (t > 0 && t < nearest[v]) nearest[v] = float(t), sphere[v] = uint8_t(k);
            }
    }
    // Samples are appended only once all spheres are cast, so a sphere hidden behind another
    // leaves none.
    for (size_t v = 0; v < n; ++v) {
        if (sphere[v] == 0xFF) continue;
        const Vec3 p = r.eye + r.Through(int(v % r.columns), int(v / r.columns)) * nearest[v];
        const Vec3 normal = Unit(p - SphereCentre(sphere[v]));
        out.position.insert(out.position.end(), {float(p.x), float(p.y), float(p.z)});
        out.normal.insert(out.normal.end(), {float(normal.x), float(normal.y), float(normal.z)});
        out.sphere.push_back(sphere[v]);
    }
}

}  // namespace

LitSamples VisibleSamples(const host::Scene& scene, int l) {
    LitSamples s;
    CastSpheres(RaysOf(scene, l), s);
    return s;
}

// Per sample: the view ray, ambient, the camera light's diffuse term (a quarter of the sun's
// colour along the view ray), the sun's diffuse term and highlight, and each point
// light's distance, direction, attenuation, diffuse term and highlight; the colour is stored.
void LightSamples(const host::Scene& scene, const LitSamples& s, std::vector<float>& colour, Power power) {
    struct Light {
        Vec3 position, colour;
        double minDistance, attenuation;
    };
    std::vector<Light> lights;
    for (const host::SceneLight& l : scene.lights) lights.push_back({l.position, l.colour, l.minDistance, l.attenuation});
    const Vec3 eye = scene.camera.eye, sunL = scene.sunDirection, sun = scene.sunColour, ambient = scene.ambient;
    const size_t n = s.sphere.size();
    colour.resize(3 * n);
    for (size_t i = 0; i < n; ++i) {
        // The sphere number doubles as the material number, so the scene must list its materials
        // in sphere order.
        const host::SceneMaterial& m = scene.materials[s.sphere[i]];
        const Vec3 P{s.position[3 * i], s.position[3 * i + 1], s.position[3 * i + 2]};
        const Vec3 N{s.normal[3 * i], s.normal[3 * i + 1], s.normal[3 * i + 2]};
        const Vec3 fromEye = P - eye;
        const Vec3 V = fromEye * (1 / std::sqrt(Dot(fromEye, fromEye)));
        double c[3] = {ambient.x * m.ambient.x, ambient.y * m.ambient.y, ambient.z * m.ambient.z};
        auto add = [&](Vec3 L, Vec3 lc, bool highlight) {
            // L runs from the light to the point, so a face turned to the light has a negative
            // N.L.
            const double d = -Dot(N, L);
            if (!(d > 0)) return;
            const double k = d * m.diffuse;
            c[0] += m.colour.x * lc.x * k, c[1] += m.colour.y * lc.y * k, c[2] += m.colour.z * lc.z * k;
            if (!highlight) return;
            const Vec3 R = L - N * (2 * Dot(L, N));
            const double r = -Dot(R, V);
            if (!(r > 0.00001)) return;
            // WholePower gets an int, so a shininess with a fraction, such as 12.5, goes to pow in
            // either mode.
            const double f = (power == Power::kLikeTheEngine && m.shininess == std::floor(m.shininess)
                                  ? WholePower(r, static_cast<int>(m.shininess))
                                  : std::pow(r, m.shininess)) *
                             m.specular;
            c[0] += m.specularColour.x * lc.x * f, c[1] += m.specularColour.y * lc.y * f,
                c[2] += m.specularColour.z * lc.z * f;
        };
        add(V, sun * 0.25, false);  // the camera light: diffuse only
        add(sunL, sun, true);
        for (const Light& l : lights) {
            const Vec3 v = P - l.position;
            const double dist = std::sqrt(Dot(v, v));
            // At distance 3 with minDistance 1 and attenuation 0.5 the colour is scaled by 1 / (2
            // * 0.5 + 1) = 0.5.
            add(v * (1 / dist), l.colour * (1 / ((dist - l.minDistance) * l.attenuation + 1)), true);
        }
        for (int k = 0; k < 3; ++k) colour[3 * i + k] = float(c[k]);
    }
}

}  // namespace bench
