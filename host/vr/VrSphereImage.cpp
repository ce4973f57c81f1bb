#include "vr/VrSphereImage.h"
#include <algorithm>
#include <cmath>

namespace host {

namespace {

const double kPi = 3.141592653589793;

const CubeFace kFaces[kCubeFaces] = {
    {{1, 0, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, 0, 1}},
    {{0, -1, 0}, {0, 0, 1}}, {{0, 0, 1}, {-1, 0, 0}}, {{0, 0, -1}, {1, 0, 0}},
};

// Bilinear sample at pixel position (x, y) of a P x P face (0 at the top left edge), into rgb.
void Sample(const std::vector<uint8_t>& face, int P, double x, double y, uint8_t* rgb) {
    const double fx = std::clamp(x - 0.5, 0.0, P - 1.0), fy = std::clamp(y - 0.5, 0.0, P - 1.0);
    const int x0 = std::min(int(fx), P - 2), y0 = std::min(int(fy), P - 2);
    const double tx = fx - x0, ty = fy - y0;
    const uint8_t* p00 = &face[(size_t(y0) * P + x0) * 3];
    const uint8_t* p10 = p00 + 3;
    const uint8_t* p01 = p00 + size_t(P) * 3;
    const uint8_t* p11 = p01 + 3;
    for (int c = 0; c < 3; ++c) {
        const double top = p00[c] + (p10[c] - p00[c]) * tx, bottom = p01[c] + (p11[c] - p01[c]) * tx;
        rgb[c] = uint8_t(std::lround(top + (bottom - top) * ty));
    }
}

}  // namespace

const CubeFace& CubeFaceOf(int face) { return kFaces[face]; }

int CubeFacePixels(int panoramaWidth) { return (panoramaWidth + 3) / 4 + 2; }

double CubeFaceFieldOfView(int facePixels) {
    return 2 * std::atan(double(facePixels) / (facePixels - 2)) * (180 / kPi);
}

int CubeFaceOfDirection(Vec3 d) {
    const double ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    if (ax >= ay && ax >= az) return d.x >= 0 ? 0 : 1;
    if (ay >= az) return d.y >= 0 ? 2 : 3;
    return d.z >= 0 ? 4 : 5;
}

Vec3 DirectionOfSpherePosition(double x, double y, int width, int height) {
    const double a = (width / 2.0 - x) * (2 * kPi / width), e = (0.5 - y / height) * kPi;
    return {std::cos(e) * std::cos(a), std::cos(e) * std::sin(a), std::sin(e)};
}

std::vector<uint8_t> CubeToSphere(const CubeView& cube, int width, int height) {
    const int P = cube.pixels;
    const double half = (P - 2) / 2.0;  // pixels from a face's middle to its edge at tan 1
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (int v = 0; v < height; ++v)
        for (int u = 0; u < width; ++u) {
            const Vec3 d = DirectionOfSpherePosition(u + 0.5, v + 0.5, width, height);
            const int f = CubeFaceOfDirection(d);
            const CubeFace& face = kFaces[f];
            const Vec3 right = Cross(face.forward, face.up);
            const double depth = Dot(d, face.forward);
            const double s = Dot(d, right) / depth, t = Dot(d, face.up) / depth;
            Sample(cube.rgb[f], P, P / 2.0 + s * half, P / 2.0 - t * half, &rgb[(size_t(v) * width + u) * 3]);
        }
    return rgb;
}

}  // namespace host
