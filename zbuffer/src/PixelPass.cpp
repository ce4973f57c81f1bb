// The per-sample rule of the three passes. A sample whose depth lies behind the stored depth
// (z > depth[v]) does nothing in any pass.
// - Depth pass: an opaque polygon stores its depth and drops the fragments behind it; a
//   transparent one (transparent material or alpha texture) inserts a fragment instead, and
//   the sample vanishes when the store is full.
// - Shadow pass: the winding sum goes to the sample's counter and to the counter of every
//   fragment at or behind z (front faces of a shadow volume +1, back faces -1).
// - Colour pass: the sample (or the polygon's fragment there) is shaded.
// - The visibility query's depth pass also keeps the tallies: an opaque sample takes the
//   sample from the element that showed there (and from the transparent fragments behind
//   it), a transparent fragment records its element, and a sample that lies behind what the
//   pixel shows marks its element overdrawn.
#include "PixelPass.h"
#include <cmath>
#include <cstdlib>
#include "EyeFrame.h"
#include "HostFetch.h"
#include "Shading.h"

const Point3D& FlatNormal(RenderJob& job) {
    PassState& s = job.pass;
    if (s.flatNormalReady) return s.flatNormal;
    s.flatNormalReady = true;
    s.flatNormal = Point3D{0, 0, 0};
    const int32_t ref = s.polygonRecord.normalRef;
    const int64_t number = static_cast<int64_t>(s.elementRecord.firstNormal) + std::llabs(static_cast<int64_t>(ref)) - 1;
    const Point3D* n =
        ref != 0 && SumFits(number) ? FetchRecord<kFetchPolygonNormal, Point3D>(job, static_cast<int32_t>(number)) : nullptr;
    if (!n) return s.flatNormal;
    Point3D v = *n;
    if (auto transform = HostFunction<kTransformVector>(*job.host)) transform(s.transform, &v.x, &v.y, &v.z);
    if ((ref < 0) != s.reversed) v = Point3D{-v.x, -v.y, -v.z};
    ToEyeFrame(job, v);
    s.flatNormal = v;
    return s.flatNormal;
}

namespace {

// The normal of a sample: the interpolated one of a smooth polygon at unit length (turned for a
// polygon that faces away), the flat one when there is none or it comes out zero.
Point3D SampleNormal(RenderJob& job, const Point3D* smooth) {
    if (smooth) {
        double length = std::sqrt(smooth->x * smooth->x + smooth->y * smooth->y + smooth->z * smooth->z);
        if (length > 1e-12) {
            double f = job.pass.reversed ? -1 / length : 1 / length;
            return Point3D{smooth->x * f, smooth->y * f, smooth->z * f};
        }
    }
    return FlatNormal(job);
}

bool TransparentPolygon(const RenderJob& job) { return job.pass.transparentPolygon || job.pass.alphaTexture; }

void Overdraw(VisibilityTally& t, int32_t e, bool uncount) {
    if (e < 1 || e > t.elements) return;
    t.overdrawn[e / 8] |= static_cast<uint8_t>(0x80 >> (e % 8));
    if (uncount) --t.counter[e];
}

// The tallies of an opaque sample at v in front of the fragments behind z.
void TallyOpaque(RenderJob& job, uint32_t v, double z) {
    BandBuffers& b = job.buffers;
    VisibilityTally& t = *job.visibility;
    for (int32_t f = b.fragmentHead[v]; f >= 0 && b.fragments.Depth(f) > z; f = b.fragments.Next(f))
        Overdraw(t, b.fragments.Element(f), t.countTransparent);
    Overdraw(t, b.owner[v], true);
    const int32_t e = job.pass.element;
    if (e >= 1 && e <= t.elements) ++t.counter[e];
    b.owner[v] = e;
}

void DepthSample(RenderJob& job, uint32_t v, double z) {
    BandBuffers& b = job.buffers;
    if (!b.fragmentHead) {
        b.depth[v] = z;
        return;
    }
    if (TransparentPolygon(job)) {
        int32_t f = b.fragments.InsertFragment(&b.fragmentHead[v], z, job.pass.polygonId);  // -1: the sample vanishes
        if (f >= 0 && job.visibility) {
            VisibilityTally& t = *job.visibility;
            const int32_t e = job.pass.element;
            b.fragments.Element(f) = e;
            if (t.countTransparent && e >= 1 && e <= t.elements) ++t.counter[e];
        }
        return;
    }
    if (job.visibility) TallyOpaque(job, v, z);
    b.fragments.DropFragmentsBehind(&b.fragmentHead[v], z);
    b.depth[v] = z;
}

void ShadowSample(RenderJob& job, uint32_t v, double z, int w) {
    BandBuffers& b = job.buffers;
    if (!b.counter) return;
    b.counter[v] += w;
    if (!b.fragmentHead || !b.fragments.counter) return;
    for (int32_t f = b.fragmentHead[v]; f >= 0 && b.fragments.Depth(f) >= z; f = b.fragments.Next(f))
        b.fragments.Counter(f) += w;
}

}  // namespace

void ShadeSample(RenderJob& job, uint32_t v, int j, int y, double z, const Point3D* smooth, const Point3D* point) {
    if (RowWaits(job.deferred, y - job.band.subFirstRow)) FinishDeferredRuns(job);  // they came first
    BandBuffers& b = job.buffers;
    ShadeInput in;
    in.material = job.pass.materialRecord ? job.pass.materialRecord : &job.materials[0];
    in.column = j, in.row = y, in.depth = z;
    in.subPixel = v;
    in.point = point;
    in.fragment = -1;
    float* target = b.colour + 3 * static_cast<size_t>(v);
    in.inSunShadow = !b.mask && b.counter && b.counter[v] > 0;
    in.mask = b.mask ? b.mask + static_cast<size_t>(v) * job.maskBytes : nullptr;
    if (TransparentPolygon(job)) {
        int32_t f = b.fragmentHead ? b.fragments.FindFragment(b.fragmentHead[v], job.pass.polygonId) : -1;
        if (f < 0) return;  // dropped when the store was full
        in.fragment = f;
        target = b.fragments.Colour(f);
        in.inSunShadow = !b.fragments.mask && b.fragments.counter && b.fragments.Counter(f) > 0;
        in.mask = b.fragments.mask ? b.fragments.Mask(f) : nullptr;
    }
    in.normal = SampleNormal(job, smooth);
    in.current = target;
    ShadeResult out{};
    job.stats.Count(job.stats.figures.samplesShaded);
    job.stages.shading->shadePixel(job, in, out);
    for (int c = 0; c < 3; ++c) target[c] = out.colour[c];
    if (in.fragment >= 0)
        b.fragments.Transmittance(in.fragment) =
            static_cast<float>(1 - (1 - out.materialTransparency) * (1 - out.pixelTransparency));
}

void ShadeSampleOnRow(RenderJob& job, const RunRow& row, const RunSample& sample, bool smooth) {
    Point3D normal, point;
    SampleOnRow(row, sample, smooth, normal, point);
    ShadeSample(job, sample.subPixel, sample.column, row.row, sample.depth, smooth ? &normal : nullptr, &point);
}

void PlotSubPixel(RenderJob& job, int j, int y, double z, const Point3D* normal, int w) {
    const uint32_t v = static_cast<uint32_t>(y - job.band.subFirstRow) * job.subWidth + j;
    if (z > job.buffers.depth[v]) {
        // In the visibility query a sample behind what a pixel shows is covered there too,
        // whichever of the two was drawn first.
        if (job.visibility && job.passKind == PassKind::kDepth) Overdraw(*job.visibility, job.pass.element, false);
        return;
    }
    switch (job.passKind) {
        case PassKind::kDepth:
            DepthSample(job, v, z);
            break;
        case PassKind::kShadow:
            ShadowSample(job, v, z, w);
            break;
        case PassKind::kColour:
            ShadeSample(job, v, j, y, z, normal, nullptr);
            break;
    }
}
