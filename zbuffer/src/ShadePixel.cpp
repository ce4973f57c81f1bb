// The colour of one visible sample: ambient light, the camera light, the sun, the host's light
// sources with highlights, emission, engine textures and host surface shaders, the two
// transparency terms and distance fog.
//
// Frames: one frame per lighting equation. In perspective and strip mode that is the eye frame
// (the normals arrive in it; the lights were turned into it at job start, LightSources.h); in a
// parallel view model coordinates. The sample point comes from the rasteriser (interpolated
// between the edges' unprojected points) in image mode, from the host's unprojection in strip
// mode.
// Textures and host shaders work on the model-space point and normal.
//
// Directions: the camera light and V run from the eye towards the surface, light directions L
// from the light towards the surface; job.sunDirection points towards the sun, so the sun's
// light arrives along its negation.
//
// Caching (PassState::shadeCache), worked out at a polygon's first sample: without texture or
// shader the surface and the ambient term are the same at every sample of a polygon; over a
// flat one also the sun's diffuse term and, in a parallel view, the camera light and the sun's
// highlight. Smooth polygons work out the camera light and the sun per sample, once each.
#include <algorithm>
#include <cmath>
#include "EyeFrame.h"
#include "LightModel.h"
#include "ShadeParts.h"
#include "Shading.h"

namespace {

// Where the sample lies and how it is seen.
struct SampleView {
    Point3D point;       // in the frame of the lighting
    Point3D V;           // unit, eye towards the sample
    double distance;     // from the eye (parallel view: the depth)
};

// The projected coordinate of sub-row `row`, kept while the samples stay on one row.
double RowCoordinate(const JobSetup& job, ShadeCache& cache, double row) {
    if (!(row == cache.row)) cache.row = row, cache.rowCoordinate = job.projection.ProjectedY(row);
    return cache.rowCoordinate;
}

SampleView ViewOfSample(const JobSetup& job, ShadeCache& cache, const ShadeInput& in, bool needPoint) {
    const Projection& m = job.projection;
    SampleView s{{0, 0, 0}, job.cameraLightDirection, in.depth};
    if (job.request.stripMode) {  // rows run along the host's x, columns along its y
        Point3D p{RowCoordinate(job, cache, in.row), m.ProjectedX(in.column), -in.depth};
        if (auto unproject = HostFunction<kUnprojectPanorama>(*job.host)) unproject(&job.view, &p.x, &p.y, &p.z);
        s.point = p;
        s.distance = std::sqrt(Dot(p, p));
        s.V = s.distance > 0 ? Scaled(p, 1 / s.distance) : job.cameraLightDirection;
    } else if (job.perspective) {
        Point3D p;
        if (in.point) {
            p = *in.point;
        } else {
            p = Point3D{m.ProjectedX(in.column), RowCoordinate(job, cache, in.row), -in.depth};
            if (auto unproject = HostFunction<kUnprojectPerspective>(*job.host)) unproject(&job.view, &p.x, &p.y, &p.z);
        }
        s.point = p;
        const Point3D fromEye{p.x, p.y, p.z + job.view.eyeDistance};
        s.distance = std::sqrt(Dot(fromEye, fromEye));
        s.V = s.distance > 0 ? Scaled(fromEye, 1 / s.distance) : job.cameraLightDirection;
    } else if (needPoint && in.point) {
        s.point = *in.point;
    } else if (needPoint) {
        Point3D p{m.ProjectedX(in.column), RowCoordinate(job, cache, in.row), -in.depth};
        if (auto unproject = HostFunction<kUnprojectParallel>(*job.host))
            unproject(reinterpret_cast<const uint8_t*>(&job.view) + offsetof(ViewRecord, lightPointX), &p.x, &p.y, &p.z);
        s.point = p;
    }
    return s;
}

Point3D ModelPoint(const JobSetup& job, Point3D p) {
    if (!EyeSpaceJob(job)) return p;
    if (auto eyeToModel = HostFunction<kEyeToModel>(*job.host)) eyeToModel(&job.view, &p.x, &p.y, &p.z);
    return p;
}

Surface SurfaceOf(const RenderJob& job, const MaterialRecord& m) {
    Surface s;
    for (int c = 0; c < 3; ++c) {
        s.colour[c] = m.surfaceColour[c];
        s.ambient[c] = m.ambientReflectance[c];
        s.specularColour[c] = m.specularColour[c];
    }
    s.diffuse = m.diffuse, s.specular = m.specular, s.shininess = m.shininess;
    s.highlights = job.specularOn && m.shininess > 0;
    return s;
}

double Alpha(int32_t a) { return std::min(255, std::max(0, static_cast<int>(a))) / 255.0; }

// Texel u, v wrapped into [0, size).
double Wrap(double t, double size) {
    double w = t - std::trunc(t / size) * size;
    return w < 0 ? w + size : w;
}

// The engine's own texture at the sample: its colour replaces the surface colour and ambient
// reflectance where the host answers below 255; the answer / 255 is the pixel transparency.
double ApplyEngineTexture(const RenderJob& job, const Point3D& modelPoint, Surface& s) {
    const TextureRecord& t = *job.pass.texture;
    const TextureAxes& axes = job.pass.textureAxes;
    const Point3D d = Minus(modelPoint, axes.origin);
    const double u = Wrap(Dot(d, axes.u), t.repeatWidth), v = Wrap(Dot(d, axes.v), t.repeatHeight);
    auto sample = HostFunction<kSampleTexture>(*job.host);
    if (!sample) return 0;
    float rgb[3] = {0, 0, 0};
    const int32_t a = sample(&t, rgb, u / t.repeatWidth, v / t.repeatHeight);
    if (a < 255)
        for (int c = 0; c < 3; ++c) s.colour[c] = s.ambient[c] = rgb[c];
    return Alpha(a);
}

// The host's surface shader of the material: it may change the colours and the normal.
double ApplySurfaceShader(const RenderJob& job, const MaterialRecord& m, const Point3D& modelPoint, Surface& s,
                          Point3D& N) {
    auto shader = HostFunction<kEvaluateSurfaceShader>(*job.host);
    if (!shader) return 0;
    ShaderColourBlock block;
    for (int c = 0; c < 3; ++c) block.surfaceColour[c] = static_cast<float>(s.colour[c]),
                                block.ambientReflectance[c] = static_cast<float>(s.ambient[c]);
    Point3D p = modelPoint, n = N;
    ToModelFrame(job, n);
    const int32_t a = shader(m.surfaceShader, job.pass.element, job.pass.polygon - job.pass.elementRecord.firstPolygon,
                             &p, 0, &n, &block);
    ToEyeFrame(job, n);
    N = Unit(n);
    for (int c = 0; c < 3; ++c) s.colour[c] = block.surfaceColour[c], s.ambient[c] = block.ambientReflectance[c];
    return Alpha(a);
}

bool SunShadowed(const ShadeInput& in) { return in.mask ? (in.mask[0] & 0x80) != 0 : in.inSunShadow; }

bool LightShadowed(const JobSetup& job, const ShadeInput& in, int k) {
    if (in.mask) return (in.mask[k / 8] & (0x80 >> (k % 8))) != 0;
    return job.perLightShadows;  // no mask kept: the lights shade only without per-light shadows
}

void AmbientTerm(const JobSetup& job, const MaterialRecord& m, const Surface& s, double out[3]) {
    const bool emits = (m.flags & kMaterialEmissive) && job.emissionOn;
    for (int c = 0; c < 3; ++c) out[c] = job.ambientColour[c] * s.ambient[c] + (emits ? m.emissionColour[c] : 0);
}

struct SunTerms {
    bool lights;
    double diffuse[3], highlight[3];
};

SunTerms SunTerm(const JobSetup& job, const Surface& s, const Point3D& N, const Point3D& V) {
    SunTerms t{false, {0, 0, 0}, {0, 0, 0}};
    const Point3D L = Scaled(job.sunDirection, -1);
    t.lights = Diffuse(s, N, job.sunColour, L, t.diffuse);
    if (t.lights && s.highlights) Specular(s, Reflect(L, N), V, job.sunColour, t.highlight);
    return t;
}

void Add(double acc[3], const double term[3]) {
    for (int c = 0; c < 3; ++c) acc[c] += term[c];
}

double Clamp01(double t) { return std::isfinite(t) ? std::min(1.0, std::max(0.0, t)) : 0.0; }

void Finish(double colour[3], ShadeResult& out) {
    for (int c = 0; c < 3; ++c) out.colour[c] = StoredChannel(colour[c]);
    out.pixelTransparency = Clamp01(out.pixelTransparency);
    out.materialTransparency = Clamp01(out.materialTransparency);
}

}  // namespace

void ApplyFog(const JobSetup& job, double distance, double colour[3]) {
    if (!job.fogOn) return;
    const double beyond = std::max(0.0, distance - job.projection.nearDepth);
    double f = 1 / (job.fogDensity * beyond * job.projection.depthScale + 1);
    f = std::isfinite(f) ? std::min(1.0, std::max(0.0, f)) : 1.0;
    for (int c = 0; c < 3; ++c) colour[c] = colour[c] * f + job.fogColour[c] * (1 - f);
}

void PreparePolygonSurface(RenderJob& job, const MaterialRecord& m) {
    ShadeCache& cache = job.pass.shadeCache;
    if (cache.surfaceReady) return;
    cache.surface = SurfaceOf(job, m);
    AmbientTerm(job, m, cache.surface, cache.ambient);
    cache.surfaceReady = true;
}

void ShadePixel(RenderJob& job, const ShadeInput& in, ShadeResult& out) {
    const MaterialRecord& m = *in.material;
    PassState& pass = job.pass;
    const bool shader = !pass.engineTexture && job.texturesOn && m.texture != 0;
    const bool textured = pass.engineTexture || shader;
    const bool parallel = !EyeSpaceJob(job);
    const bool needPoint = textured || job.lightCount > 0;
    ShadeCache& cache = pass.shadeCache;
    const SampleView view = ViewOfSample(job, cache, in, needPoint);
    Point3D N = in.normal;
    out.pixelTransparency = out.materialTransparency = 0;

    // The surface and the ambient term: the polygon's, or this sample's own under a texture
    // or a shader.
    Surface own;
    double ownAmbient[3];
    if (textured) {
        own = SurfaceOf(job, m);
        const Point3D modelPoint = ModelPoint(job, view.point);
        out.pixelTransparency = pass.engineTexture ? ApplyEngineTexture(job, modelPoint, own)
                                                   : ApplySurfaceShader(job, m, modelPoint, own, N);
    } else {
        PreparePolygonSurface(job, m);
    }
    const Surface& s = textured ? own : cache.surface;
    double colour[3];
    if (m.flags & kMaterialUnlit) {
        for (int c = 0; c < 3; ++c) colour[c] = s.colour[c];
        Finish(colour, out);
        return;
    }
    if (textured) AmbientTerm(job, m, s, ownAmbient);
    const double* ambient = textured ? ownAmbient : cache.ambient;

    // A flat polygon's constant terms, worked out once.
    const bool flat = !textured && !pass.smoothPolygon;
    const bool constantView = flat && parallel;
    const Point3D cameraDirection = constantView ? job.cameraLightDirection : view.V;
    if (flat && !cache.ready) {
        std::fill(cache.camera, cache.camera + 3, 0.0);
        Diffuse(s, N, job.cameraLightColour, cameraDirection, cache.camera);
        const SunTerms sun = SunTerm(job, s, N, view.V);
        std::copy(sun.diffuse, sun.diffuse + 3, cache.sun);
        std::copy(sun.highlight, sun.highlight + 3, cache.sunHighlight);
        cache.sunLights = sun.lights;
        cache.ready = true;
    }
    for (int c = 0; c < 3; ++c) colour[c] = ambient[c];
    if (constantView) {
        Add(colour, cache.camera);
    } else {
        double camera[3] = {0, 0, 0};
        Diffuse(s, N, job.cameraLightColour, view.V, camera);
        Add(colour, camera);
    }
    if (pass.transparentPolygon) {
        out.materialTransparency = m.transparency;
        if (m.transparencyFalloff != 0)
            out.materialTransparency *= std::pow(std::fabs(Dot(N, cameraDirection)), m.transparencyFalloff);
    }

    if (job.sunOn && !SunShadowed(in)) {
        const Point3D L = Scaled(job.sunDirection, -1);
        bool sunLights = flat && cache.sunLights;  // the cache holds it for flat polygons only
        if (flat) {
            Add(colour, cache.sun);
        } else {
            double sun[3] = {0, 0, 0};
            sunLights = Diffuse(s, N, job.sunColour, L, sun);
            Add(colour, sun);
        }
        if (sunLights && s.highlights) {
            if (constantView)
                Add(colour, cache.sunHighlight);
            else  // straight into the colour: the same sum as through a zeroed term
                Specular(s, Reflect(L, N), view.V, job.sunColour, colour);
        }
    }
    for (int k = 1; k <= job.lightCount; ++k)
        if (!LightShadowed(job, in, k)) LightTerm(job.lights[k], s, view.point, N, view.V, job.spotExponentOn, colour);

    ApplyFog(job, view.distance, colour);
    Finish(colour, out);
}
