// The tour's panoramas as the host renders them: each node seen from its position in the
// tour's model. A cylinder comes through the render engine's strip entry in bands
// (EngineStripRender), turned upright; a sphere from such a cylinder about the horizon and two
// perspective views of the caps, resampled into an equirectangular image (VrSphereImage.h),
// its columns as a cylinder's.
//
// Directions: the panorama's middle looks along the model's x axis (plan angle 0) and its
// columns run clockwise seen from above, so plan angle a (degrees, counter-clockwise from x)
// appears at column W / 2 - a W / 360, and -180 / 180 at the two ends. That is the image the
// VR engine's scene describes: its hot-spot columns c run counter-clockwise from the left end
// (c = (a + 180) W / 360) and its scene writer mirrors them (u = 1 - c / W), so a hot spot from
// column `left` to `right` covers image columns W - right to W - left.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "engine/EngineModuleSession.h"
#include "engine/EngineScene.h"
#include "engine/EngineStripRender.h"
#include "vr/VrSphereImage.h"
#include "vr/VrTour.h"

namespace host {

// Where plan angle `degrees` appears in a panorama `width` columns wide (a column position,
// 0 at the left edge of column 0).
double ImageColumnOfDirection(double degrees, int width);
// The image column of the VR engine's hot-spot column.
inline int ImageColumnOfHotSpotColumn(int column, int width) { return width - column; }

// The scene node `node` (from 1) is seen in: the model with a panorama camera at the node
// looking along x, the tour's panorama size and, when the tour gives one, its supersampling.
Scene NodeScene(const Scene& model, const Tour& tour, int node);

// The scene of cap `cap` (VrSphereImage.h) of node `node`'s sphere: a square perspective view
// from the node straight up or down.
Scene CapScene(const Scene& model, const Tour& tour, int node, SphereSource cap);

// False with the reason when the tour's panoramas can't be rendered by the host.
bool CanRenderPanoramas(const Tour& tour, std::string& error);

struct PanoramaOptions {
    int bandRows = 512;
    std::function<void(int node, const StripBand&)> starting;  // before each band of a cylinder
    std::function<void(int node, int view, int views)> viewStarting;  // before each cap of a sphere (after its band)
    // A failure seam for tests: node `failNode`'s host table answers `failResult` in `failSlot`.
    int failNode = 0, failSlot = 0;
    int32_t failResult = 0;
};

struct Panorama {
    std::vector<uint8_t> rgb;  // width x height RGB rows
    int unprojectable = 0, aroundAxis = 0;  // the model's faults for this eye (EngineModel)
};

// Renders node `node`'s panorama through `engine` (loaded, not yet bound): a cylinder from the
// strip, a sphere from a cylinder band and two caps (VrSphereImage.h). False with `error` naming
// the node and the step that failed.
bool RenderNodePanorama(const Scene& model, const Tour& tour, int node, EngineModuleSession& engine,
                        const PanoramaOptions& options, Panorama& panorama, std::string& error);

}  // namespace host
