/*
 * Holds the geometry shared by the three views of a sphere and the resampling that joins them.
 * SphereFromViews turns each output pixel's centre into a direction, picks the band or a cap by
 * its elevation, projects the direction into that view and interpolates there. The size functions
 * must agree with the views passed in, because the samplers index the buffers by those sizes
 * without checking them.
 */
#include "vr/VrSphereImage.h"
#include <algorithm>
#include <cmath>

namespace host {

namespace {

const double kPi = 3.141592653589793;

// With right = forward x up, both caps have -y on their right, as the panorama's middle has. The
// zenith's bottom edge and the nadir's top edge therefore lie towards +x.
const CapView kZenith{{0, 0, 1}, {-1, 0, 0}}, kNadir{{0, 0, -1}, {1, 0, 0}};

// The band reaches a degree past the caps, for the interpolation and a margin.
const double kBandElevation = (kCapElevation + 1) * kPi / 180;

// Bilinear sample at pixel position (x, y) of a P x P cap (0 at the top left edge), into rgb.
void SampleCap(const std::vector<uint8_t>& cap, int P, double x, double y, uint8_t* rgb) {
    // Pixel centres lie at half positions, so x = 0.5 is exactly pixel 0; positions nearer the
    // border than that repeat the border pixel.
    const double fx = std::clamp(x - 0.5, 0.0, P - 1.0), fy = std::clamp(y - 0.5, 0.0, P - 1.0);
    // Stopping at P - 2 keeps the right and lower neighbours inside the image: at fx = P - 1 the
    // pair is P - 2 and P - 1 with tx = 1.
    const int x0 = std::min(int(fx), P - 2), y0 = std::min(int(fy), P - 2);
    const double tx = fx - x0, ty = fy - y0;
    const uint8_t* p00 = &cap[(size_t(y0) * P + x0) * 3];
    const uint8_t* p10 = p00 + 3;
    const uint8_t* p01 = p00 + size_t(P) * 3;
    const uint8_t* p11 = p01 + 3;
    for (int c = 0; c < 3; ++c) {
        const double top = p00[c] + (p10[c] - p00[c]) * tx, bottom = p01[c] + (p11[c] - p01[c]) * tx;
        rgb[c] = uint8_t(std::lround(top + (bottom - top) * ty));
    }
}

// Linear sample between the band's rows at row position y of column u, into rgb.
void SampleBand(const std::vector<uint8_t>& band, int W, int rows, int u, double y, uint8_t* rgb) {
    const double fy = std::clamp(y - 0.5, 0.0, rows - 1.0);
    const int y0 = std::min(int(fy), rows - 2);
    const double t = fy - y0;
    const uint8_t* p0 = &band[(size_t(y0) * W + u) * 3];
    const uint8_t* p1 = p0 + size_t(W) * 3;
    for (int c = 0; c < 3; ++c) rgb[c] = uint8_t(std::lround(p0[c] + (p1[c] - p0[c]) * t));
}

}  // namespace

const CapView& CapFace(SphereSource cap) { return cap == kSphereZenith ? kZenith : kNadir; }

int SphereBandRows(int panoramaWidth) {
    // Each half is rounded up on its own, so the count is even and the horizon falls between two
    // rows. For W = 360, tan 46 degrees x 360 / (2 pi) is about 59.3, giving 2 x 60 = 120 rows.
    return 2 * int(std::ceil(std::tan(kBandElevation) * panoramaWidth / (2 * kPi)));
}

int CapPixels(int panoramaWidth) { return (panoramaWidth + 3) / 4 + 2; }

// The margin pixels widen the view slightly past a quarter turn: 514 pixels give 2 atan(514 /
// 512), about 90.2 degrees.
double CapFieldOfView(int capPixels) { return 2 * std::atan(double(capPixels) / (capPixels - 2)) * (180 / kPi); }

// Rounding can leave a unit vector's z just above 1, where asin would return NaN.
double ElevationOf(Vec3 d) { return std::asin(std::clamp(d.z, -1.0, 1.0)) * (180 / kPi); }

SphereSource SphereSourceOfDirection(Vec3 d) {
    const double e = ElevationOf(d);
    return e > kCapElevation ? kSphereZenith : e < -kCapElevation ? kSphereNadir : kSphereBand;
}

Vec3 DirectionOfSpherePosition(double x, double y, int width, int height) {
    const double a = (width / 2.0 - x) * (2 * kPi / width), e = (0.5 - y / height) * kPi;
    return {std::cos(e) * std::cos(a), std::cos(e) * std::sin(a), std::sin(e)};
}

Vec3 DirectionOfCapPosition(SphereSource cap, double x, double y, int capPixels) {
    const CapView& f = CapFace(cap);
    const double half = (capPixels - 2) / 2.0;
    return Normalised(f.forward + Cross(f.forward, f.up) * ((x - capPixels / 2.0) / half) +
                      f.up * ((capPixels / 2.0 - y) / half));
}

double ElevationOfBandPosition(double y, int panoramaWidth) {
    return std::atan((SphereBandRows(panoramaWidth) / 2.0 - y) * 2 * kPi / panoramaWidth) * (180 / kPi);
}

double ShareFromZenith(double elevationDegrees) { return std::clamp(0.5 - elevationDegrees / 180, 0.0, 1.0); }

std::vector<uint8_t> SphereFromViews(const SphereViews& views, int width, int height) {
    const int rows = SphereBandRows(width), P = CapPixels(width);
    const double half = (P - 2) / 2.0;  // pixels from a cap's middle to its edge at tan 1
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (int v = 0; v < height; ++v)
        for (int u = 0; u < width; ++u) {
            const Vec3 d = DirectionOfSpherePosition(u + 0.5, v + 0.5, width, height);
            uint8_t* out = &rgb[(size_t(v) * width + u) * 3];
            const SphereSource source = SphereSourceOfDirection(d);
            if (source == kSphereBand) {
                const double tangent = d.z / std::hypot(d.x, d.y);
                // Column u is used as it is, since band and sphere share their columns; only the
                // row changes. The horizon has tangent 0 and lands at rows / 2.
                SampleBand(views.band, width, rows, u, rows / 2.0 - tangent * width / (2 * kPi), out);
                continue;
            }
            const CapView& face = CapFace(source);
            const Vec3 right = Cross(face.forward, face.up);
            // Directions that reach here lie more than kCapElevation from the horizon, so depth is
            // well above 0 and s and t stay within -1 and 1.
            const double depth = Dot(d, face.forward);
            const double s = Dot(d, right) / depth, t = Dot(d, face.up) / depth;
            SampleCap(source == kSphereZenith ? views.zenith : views.nadir, P, P / 2.0 + s * half, P / 2.0 - t * half,
                      out);
        }
    return rgb;
}

}  // namespace host
