// A sphere panorama from six perspective views: the cube about the eye, each face a square
// view of a quarter turn, resampled bilinearly into the equirectangular image the tour's
// viewers read.
//
// Conventions: the equirectangular image is W columns by H rows; column positions follow the
// cylinder's (plan angle a at W / 2 - a W / 360, the middle looking along x, columns running
// clockwise seen from above) and row position y looks at elevation 90 - 180 y / H degrees, so
// the top row is the zenith and the middle the horizon. A face image is P = N + 2 pixels
// square: its middle N pixels span exactly the quarter turn (tan -1..1 from its axis) and one
// pixel of margin on each side lets every bilinear sample of a direction on the face take its
// four pixels from that face alone, so neighbouring pixels across a face's edge are sampled
// from views that both reach past the edge, and no seam shows.
//
// Classes in this file: CubeFace, CubeView
#pragma once
#include <cstdint>
#include <vector>
#include "engine/EngineMath.h"

namespace host {

enum : int { kCubeFaces = 6 };

// A face's view: along `forward`, `up` upward in its image (right = forward x up).
struct CubeFace {
    Vec3 forward, up;
};
const CubeFace& CubeFaceOf(int face);  // 0..5: +x, -x, +y, -y, +z (zenith), -z (nadir)

// P, the side of a face's view for a panorama W columns wide: N = ceil(W / 4) (the face
// matches the panorama's resolution on the horizon) and the margin; and the view's horizontal
// field of view in degrees.
int CubeFacePixels(int panoramaWidth);
double CubeFaceFieldOfView(int facePixels);

// The face that direction `d` falls on.
int CubeFaceOfDirection(Vec3 d);
// The model direction image position (x, y) of an equirectangular image looks along.
Vec3 DirectionOfSpherePosition(double x, double y, int width, int height);

struct CubeView {
    int pixels = 0;              // P, face images P x P
    std::vector<uint8_t> rgb[kCubeFaces];  // RGB rows, top row first
};

// The equirectangular image (RGB rows) of `width` x `height` from the six views.
std::vector<uint8_t> CubeToSphere(const CubeView& cube, int width, int height);

}  // namespace host
