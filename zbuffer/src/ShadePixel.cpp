// Shading until the light model is in: the material's surface colour times |N . V|, V the
// direction from the eye to the sample, so that bodies show their form. Transparent
// polygons keep their material's transparency; textures, lights, shadows and fog are not
// applied yet.
#include <cmath>
#include "Shading.h"

namespace {

// Direction of the view ray through the sample, in the frame of the normals (EyeFrame.h).
Point3D ViewRay(const RenderJob& job, double column, double row) {
    const Projection& m = job.projection;
    if (job.request.stripMode) {  // a column is a height on the strip's cylinder, a row an angle
        double angle = (row - m.rowOffset) / m.rowScale / job.view.eyeDistance;
        double height = (column - m.colOffset) / m.colScale / job.view.eyeDistance;
        return Point3D{std::sin(angle), height, -std::cos(angle)};
    }
    if (job.perspective)  // through the projection plane at the eye distance
        return Point3D{m.ProjectedX(column), m.ProjectedY(row), job.view.eyeDistance};
    return job.cameraLightDirection;
}

}  // namespace

void ShadePixel(const RenderJob& job, const ShadeInput& in, ShadeResult& out) {
    Point3D v = ViewRay(job, in.column, in.row);
    double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    double facing = length > 0 ? std::fabs(in.normal.x * v.x + in.normal.y * v.y + in.normal.z * v.z) / length : 1;
    const MaterialRecord& m = *in.material;
    for (int c = 0; c < 3; ++c) out.colour[c] = static_cast<float>(m.surfaceColour[c] * facing);
    out.pixelTransparency = 0;
    out.materialTransparency = job.pass.transparentPolygon ? m.transparency : 0;
}
