// From the host's projected coordinates to sub-pixel columns and rows. Image mode: the view
// window is centred in the image and keeps its aspect ratio; rows grow downwards. Strip mode
// (panorama): projected x runs along the rows and projected y along the columns, one full
// turn over subHeight rows.
#include "ProjectionSetup.h"
#include <cmath>
#include <initializer_list>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Distance from the eye of the unprojected point (x, y) at host depth z.
double EyeDistanceOf(const JobSetup& job, double x, double y, double z) {
    HostFunction<kUnprojectPerspective>(*job.host)(&job.view, &x, &y, &z);
    z += job.view.eyeDistance;
    return std::sqrt(x * x + y * y + z * z);
}

bool SetUpImageProjection(RenderJob& job) {
    auto fetchWindow = HostFunction<kFetchViewWindow>(*job.host);
    auto fetchRange = HostFunction<kFetchDepthRange>(*job.host);
    if (!fetchWindow || !fetchRange || (job.perspective && !HostFunction<kUnprojectPerspective>(*job.host)))
        return false;
    ViewWindow w{};
    fetchWindow(&w);
    double dx = double(w.x1) - w.x0, dy = double(w.y1) - w.y0;
    if (dx == 0 || dy == 0 || !std::isfinite(dx) || !std::isfinite(dy)) return false;
    double sx = dx / job.subWidth, sy = dy / job.subHeight;
    double scale, marginX = 0, marginY = 0;
    if (sx < sy) {
        scale = 1 / sy;
        marginX = (job.subWidth - dx * scale) / 2;
    } else {
        scale = 1 / sx;
        marginY = (job.subHeight - dy * scale) / 2;
    }
    Projection& p = job.projection;
    p.colScale = scale;
    p.colOffset = marginX - w.x0 * scale;
    p.rowScale = -scale;
    p.rowOffset = job.subHeight + scale * w.y0 - marginY;
    p.cullLeft = p.ProjectedX(0);
    p.cullRight = p.ProjectedX(job.subWidth - 1);
    p.cullTop = p.ProjectedY(0);
    p.cullBottom = p.ProjectedY(job.subHeight - 1);

    DepthRange range{};
    fetchRange(&range);
    p.farDepth = -range.farDepth;
    p.nearDepth = -range.nearDepth;
    if (job.perspective) {
        p.farDepth = EyeDistanceOf(job, p.cullLeft, p.cullTop, range.farDepth);
        p.nearDepth = EyeDistanceOf(job, p.ProjectedX(job.subWidth / 2.0), p.ProjectedY(job.subHeight / 2.0),
                                    range.nearDepth);
    }
    double span = p.farDepth - p.nearDepth;
    p.depthScale = span > 0.00001 ? 1 / span : 1;
    return true;
}

void SetUpStripProjection(RenderJob& job) {
    Projection& p = job.projection;
    p.rowScale = p.colScale = -job.subHeight / (2 * kPi * job.view.eyeDistance);
    p.colOffset = job.subWidth / 2.0;
    p.rowOffset = (job.subFirstRow + job.subLastRow) / 2.0;
    double a = p.ProjectedY(job.subLastRow), b = p.ProjectedY(job.subFirstRow);
    p.cullLeft = std::fmin(a, b);
    p.cullRight = std::fmax(a, b);
    p.depthScale = 1 / job.request.depthRange;
}

// Every sub-pixel coordinate is worked out from these: an infinite scale (a strip whose eye
// distance is a tiny fraction of a unit) would turn a box at 0 into NaN rows.
bool FiniteMapping(const Projection& p) {
    for (double v : {p.colScale, p.colOffset, p.rowScale, p.rowOffset})
        if (!std::isfinite(v)) return false;
    return p.colScale != 0 && p.rowScale != 0;
}

}  // namespace

bool SetUpProjection(RenderJob& job) {
    if (!job.request.stripMode) return SetUpImageProjection(job) && FiniteMapping(job.projection);
    SetUpStripProjection(job);
    return FiniteMapping(job.projection);
}
