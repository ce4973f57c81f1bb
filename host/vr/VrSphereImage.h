// A sphere panorama from the render engine's views of it: the band about the horizon from a
// cylinder (the strip the engine renders round the eye's vertical axis, its shadows and
// supersampling as a cylinder tour's), and the two caps above and below it from square
// perspective views straight up and straight down. The three are resampled into the
// equirectangular image the tour's viewers read.
//
// Conventions: the equirectangular image is W columns by H rows; column positions follow the
// cylinder's (plan angle a at W / 2 - a W / 360, the middle looking along x, columns running
// clockwise seen from above) and row position y looks at elevation 90 - 180 y / H degrees, so
// the top row is the zenith and the middle the horizon. Directions up to kCapElevation above
// or below the horizon come from the band, the rest from the caps.
// - The band is a cylinder W columns wide, so its columns are the sphere's; it reaches a little
//   past kCapElevation (row position y looks at tan e = (rows / 2 - y) 2 pi / W), and each
//   sphere row is interpolated between the two band rows about its elevation.
// - A cap is P = N + 2 pixels square, N = ceil(W / 4): its middle N pixels span a quarter turn
//   (tan -1..1 from its axis, which holds every direction beyond kCapElevation), and one pixel
//   of margin on each side lets every bilinear sample take its four pixels from the cap alone.
// Neighbouring pixels on either side of the band's edge are sampled from views that both reach
// past it, so no seam shows.
//
// Classes in this file: CapView, SphereViews
#pragma once
#include <cstdint>
#include <vector>
#include "engine/EngineMath.h"

namespace host {

constexpr double kCapElevation = 45;  // degrees

// A perspective view along `forward`, `up` upward in its image (right = forward x up).
struct CapView {
    Vec3 forward, up;
};
enum SphereSource : int { kSphereBand = 0, kSphereZenith = 1, kSphereNadir = 2 };
const CapView& CapFace(SphereSource cap);  // kSphereZenith or kSphereNadir

// The rows of the band of a sphere W columns wide, and P, the side of its caps' views, with
// their horizontal field of view in degrees.
int SphereBandRows(int panoramaWidth);
int CapPixels(int panoramaWidth);
double CapFieldOfView(int capPixels);

// The elevation of unit direction `d` in degrees, and which view it is taken from.
double ElevationOf(Vec3 d);
SphereSource SphereSourceOfDirection(Vec3 d);
// The model direction image position (x, y) of an equirectangular image looks along.
Vec3 DirectionOfSpherePosition(double x, double y, int width, int height);

// The model direction pixel position (x, y) of cap `cap`'s P x P view looks along.
Vec3 DirectionOfCapPosition(SphereSource cap, double x, double y, int capPixels);
// The elevation band row position y of a sphere W columns wide looks at, in degrees.
double ElevationOfBandPosition(double y, int panoramaWidth);
// Where the sphere's background blends from the scene's top colour (0, at the zenith) to its
// bottom one (1, at the nadir): evenly in elevation, as down the rows of the image.
double ShareFromZenith(double elevationDegrees);

struct SphereViews {
    std::vector<uint8_t> band;             // W x SphereBandRows(W), RGB rows, top row first
    std::vector<uint8_t> zenith, nadir;    // P x P, RGB rows, top row first
};

// The equirectangular image (RGB rows) of `width` x `height` from the three views.
std::vector<uint8_t> SphereFromViews(const SphereViews& views, int width, int height);

}  // namespace host
