// The host stand-in's engine side: projections and their inverses, the laid-out model as the
// engine walks it, the table's fetches and failure seams, shadow volumes, scene files.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <fstream>
#include "engine/EngineHost.h"
#include "engine/EngineLimits.h"
#include "engine/EngineSceneFile.h"

namespace host {
namespace {

Scene BoxOnGround() {
    Scene s;
    s.width = 64, s.height = 48;
    s.camera.eye = {3, -12, 5};
    s.camera.target = {0, 0, 1};
    s.materials.push_back(SceneMaterial{});
    SceneBody ground;
    ground.vertices = {{-10, -10, 0}, {10, -10, 0}, {10, 10, 0}, {-10, 10, 0}};
    ground.faces = {{0, 1, 2, 3}};
    ground.closed = false;
    ground.castsShadows = false;
    s.bodies.push_back(ground);
    SceneBody box = MakeBox({-1, -1, 1}, {1, 1, 3});
    SetBodyTransform(box, {0, 0, 1}, 30, 1.5, {0.5, 0.2, 0});
    s.bodies.push_back(box);
    s.sunDirection = Normalised({0.2, 0.1, -1});
    s.settings.shadows = s.settings.shadowPass = true;
    return s;
}

SceneCamera CameraOf(ViewKind kind) {
    SceneCamera c;
    c.kind = kind;
    c.eye = {2, -9, 4};
    c.target = {0, 0, 1};
    return c;
}

void ExpectNear(Vec3 a, Vec3 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-9) << what;
    EXPECT_NEAR(a.y, b.y, 1e-9) << what;
    EXPECT_NEAR(a.z, b.z, 1e-9) << what;
}

// Project, then unproject, gives the point back, directly and through the table's in-place
// operations on the view record the engine fetches.
TEST(EngineProjection, RoundTripsForEveryViewKind) {
    const Vec3 points[] = {{0, 0, 1}, {1.5, -2, 0.3}, {-3, 4, 2.5}, {0.2, 7, -1}, {-4, -3, 6}};
    const struct {
        ViewKind kind;
        const char* name;
    } kinds[] = {{ViewKind::Perspective, "perspective"}, {ViewKind::Parallel, "parallel"}, {ViewKind::Panorama, "panorama"}};
    Scene scene = BoxOnGround();
    for (const auto& k : kinds) {
        scene.camera = CameraOf(k.kind);
        EngineHost host(scene);
        host.BeginImageJob();
        ViewRecord view;
        ASSERT_EQ(0, HostFunction<kFetchView>(host.Table())(&view)) << k.name;
        Projection p = Projection::FromView(view);
        for (const Vec3& m : points) {
            std::string what = std::string(k.name) + " point " + std::to_string(m.x);
            ExpectNear(p.Unproject(p.Project(m)), m, what);
            double x = m.x, y = m.y, z = m.z;
            HostFunction<kModelToEye>(host.Table())(&view, &x, &y, &z);
            Vec3 eye{x, y, z};
            auto forward = k.kind == ViewKind::Panorama ? HostFunction<kViewTransformPanorama>(host.Table())
                                                        : HostFunction<kViewTransformPerspective>(host.Table());
            forward(&view, &x, &y, &z);
            ExpectNear({x, y, z}, p.Project(m), what + " projected by the table");
            if (k.kind == ViewKind::Parallel) {
                HostFunction<kUnprojectParallel>(host.Table())(&view.lightPointX, &x, &y, &z);
                ExpectNear({x, y, z}, m, what + " UnprojectParallel gives model coordinates");
                continue;
            }
            auto back = k.kind == ViewKind::Panorama ? HostFunction<kUnprojectPanorama>(host.Table())
                                                     : HostFunction<kUnprojectPerspective>(host.Table());
            back(&view, &x, &y, &z);
            ExpectNear({x, y, z}, eye, what + " unprojected to the eye frame");
            HostFunction<kEyeToModel>(host.Table())(&view, &x, &y, &z);
            ExpectNear({x, y, z}, m, what + " back in the model");
        }
    }
}

// The engine interpolates depth linearly over the image, so on a plane the projected depth must
// be an affine function of projected x and y: three points of a plane fix it, a fourth agrees.
TEST(EngineProjection, DepthOfAPlaneIsAffineInTheImage) {
    const Vec3 corner{-3, 2, 0}, u{4, 1, 0.5}, v{0.5, 3, 2};  // a tilted plane in front of the eye
    for (ViewKind kind : {ViewKind::Perspective, ViewKind::Parallel}) {
        Projection p(CameraOf(kind), 100, 100);
        Vec3 a = p.Project(corner), b = p.Project(corner + u), c = p.Project(corner + v);
        for (double s : {0.3, 0.8})
            for (double t : {0.2, 0.9}) {
                Vec3 q = p.Project(corner + u * s + v * t);
                // Solve q.xy = a.xy + i (b - a).xy + j (c - a).xy, then compare depths.
                double det = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
                double i = ((q.x - a.x) * (c.y - a.y) - (c.x - a.x) * (q.y - a.y)) / det;
                double j = ((b.x - a.x) * (q.y - a.y) - (q.x - a.x) * (b.y - a.y)) / det;
                EXPECT_NEAR(a.z + i * (b.z - a.z) + j * (c.z - a.z), q.z, 1e-9 * std::fabs(q.z) + 1e-12)
                    << "view " << int(kind) << " at " << s << ", " << t;
            }
    }
}

// Right of the target is right in the image, up is up, nearer has the larger depth; the
// perspective eye sits at (0, 0, -d) of its eye frame, the panorama eye at the origin.
TEST(EngineProjection, OrientationAndEyeFrames) {
    for (ViewKind kind : {ViewKind::Perspective, ViewKind::Parallel, ViewKind::Panorama}) {
        SceneCamera c;
        c.kind = kind;
        c.eye = {0, -10, 0};
        c.target = {0, 0, 0};
        Projection p(c, 100, 100);
        EXPECT_GT(p.Project({1, 0, 0}).x, 0) << int(kind);
        EXPECT_GT(p.Project({0, 0, 1}).y, 0) << int(kind);
        EXPECT_GT(p.Project({0, -1, 0}).z, p.Project({0, 1, 0}).z) << int(kind);
        ExpectNear(p.EyePoint(), c.eye, "eye point");
    }
    SceneCamera c;
    Projection perspective(c, 100, 100);
    ExpectNear(perspective.ModelToEye(c.eye), {0, 0, -perspective.EyeDistance()}, "perspective eye");
    c.kind = ViewKind::Panorama;
    Projection panorama(c, 100, 100);
    ExpectNear(panorama.ModelToEye(c.eye), {0, 0, 0}, "panorama eye");
    // A quarter turn to the right is a quarter of the strip: x' = d * pi / 2.
    Vec3 right = c.eye + Cross(Normalised(c.target - c.eye), c.up) * 3;
    EXPECT_NEAR(panorama.Project(right).x, panorama.EyeDistance() * 3.14159265358979 / 2, 1e-9);
}

// Walking an element as the engine does (edge references through the element's offset, edges
// by |ref|, begin or end by sign) gives every polygon's vertex loop, closed, with normals whose
// stored sign and reference sign together point out of the body.
TEST(EngineModel, ElementsWalkAsTheEngineWalksThem) {
    Scene scene = BoxOnGround();
    EngineHost host(scene);
    host.BeginImageJob();
    const EngineModel& m = host.Model();
    ASSERT_EQ(2, m.SelectableCount());
    const ElementRecord* box = m.Element(2);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(6, box->lastPolygon - box->firstPolygon + 1);
    EXPECT_EQ(12, box->lastEdge - box->firstEdge + 1);
    EXPECT_EQ(kElementClosed, box->flags & kElementClosed);
    const ElementTransform* t = m.Transform(2);
    ASSERT_NE(nullptr, t);
    const ElementBounds* bounds = m.Bounds(2);
    for (int p = box->firstPolygon; p <= box->lastPolygon; ++p) {
        const PolygonRecord* poly = m.Polygon(p);
        std::vector<int> loop;
        int previousEnd = 0;
        for (int j = poly->firstEdgeRef; j <= poly->lastEdgeRef; ++j) {
            int ref = *m.EdgeRef(j + box->edgeRefOffset);
            const EdgeRecord* e = m.Edge(box->firstEdge + std::abs(ref) - 1);
            int begin = ref > 0 ? e->beginVertex : e->endVertex, end = ref > 0 ? e->endVertex : e->beginVertex;
            if (previousEnd) {
                EXPECT_EQ(previousEnd, begin) << "polygon " << p << " loop is connected";
            }
            previousEnd = end;
            loop.push_back(begin);
        }
        EXPECT_EQ(loop.front(), previousEnd) << "polygon " << p << " loop closes";
        const Point3D* stored = m.Normal(box->firstNormal + std::abs(poly->normalRef) - 1);
        Vec3 n = Vec3{stored->x, stored->y, stored->z} * (poly->normalRef < 0 ? -1 : 1);
        Vec3 centre, faceCentre;
        for (int v = box->firstVertex; v <= box->lastVertex; ++v) centre = centre + Vec3{m.Vertex(v)->x, m.Vertex(v)->y, m.Vertex(v)->z} * 0.125;
        for (int v : loop) {
            const Point3D* q = m.Vertex(v + box->firstVertex - 1);
            faceCentre = faceCentre + Vec3{q->x, q->y, q->z} * 0.25;
        }
        EXPECT_GT(Dot(n, faceCentre - centre), 0) << "polygon " << p << " normal points out";
        // The projected vertex is the transformed local vertex, projected.
        const Point3D* local = m.Vertex(loop[0] + box->firstVertex - 1);
        double x = local->x, y = local->y, z = local->z;
        HostFunction<kTransformPoint>(host.Table())(t, &x, &y, &z);
        Vec3 expected = host.View().Project({x, y, z});
        const Point3D* projected = m.Projected(loop[0] + bounds->vertexOffset);
        ExpectNear({projected->x, projected->y, projected->z}, expected, "projected vertex");
    }
}

// The facing-away bit: seen from the front, low and to the right, a box shows its front, right
// and top faces and hides the other three.
TEST(EngineModel, FacingAwayBitFollowsTheView) {
    for (ViewKind kind : {ViewKind::Perspective, ViewKind::Parallel, ViewKind::Panorama}) {
        Scene scene;
        scene.materials.push_back(SceneMaterial{});
        scene.bodies.push_back(MakeBox({-1, -1, -1}, {1, 1, 1}));
        scene.camera.kind = kind;
        scene.camera.eye = {4, -10, 6};
        scene.camera.target = {0, 0, 0};
        EngineHost host(scene);
        host.BeginImageJob();
        const char* faces[] = {"bottom", "top", "front", "back", "left", "right"};
        const bool away[] = {true, false, false, true, true, false};
        for (int p = 1; p <= 6; ++p) {
            const PolygonBounds* b = host.Model().PolygonBoundsOf(p + host.Model().Bounds(1)->polygonOffset);
            ASSERT_NE(nullptr, b);
            EXPECT_EQ(away[p - 1], (b->flags & kPolygonFacesAway) != 0) << faces[p - 1] << " view " << int(kind);
        }
    }
}

// Every projected vertex that a polygon uses, with the polygon's projected x extent.
struct PolygonExtent {
    double x0 = 1e300, x1 = -1e300;
    bool allInFront = true;  // finite, with a positive depth
};

std::vector<PolygonExtent> Extents(EngineHost& host) {
    std::vector<PolygonExtent> out;
    EngineModel& m = host.Model();
    for (int e = 1; e <= m.RenderCount(); ++e) {
        const ElementRecord& r = *m.Element(e);
        for (int p = r.firstPolygon; p <= r.lastPolygon; ++p) {
            PolygonExtent x;
            for (int j = m.Polygon(p)->firstEdgeRef; j <= m.Polygon(p)->lastEdgeRef; ++j) {
                int ref = *m.EdgeRef(r.edgeRefOffset + j);
                const EdgeRecord& edge = *m.Edge(r.firstEdge + std::abs(ref) - 1);
                const Point3D& v = *m.Projected(m.Bounds(e)->vertexOffset + (ref > 0 ? edge.beginVertex : edge.endVertex));
                x.allInFront = x.allInFront && std::isfinite(v.x) && std::isfinite(v.y) && v.z > 0;
                x.x0 = std::min(x.x0, v.x), x.x1 = std::max(x.x1, v.x);
            }
            out.push_back(x);
        }
    }
    return out;
}

// The host mends what a view can't show: perspective faces are clipped in front of the eye,
// panorama faces across the strip's ends split there, and faces round the panorama's axis cut
// in pieces that don't go round it (none left to count).
TEST(EngineModel, MendsWhatTheViewCannotShow) {
    Scene scene;
    scene.materials.push_back(SceneMaterial{});
    SceneBody ground;
    ground.vertices = {{-10, -10, 0}, {10, -10, 0}, {10, 10, 0}, {-10, 10, 0}};
    ground.faces = {{0, 1, 2, 3}};
    scene.bodies.push_back(ground);
    scene.camera.eye = {0, 0, 2};
    scene.camera.target = {0, 5, 1};
    {
        EngineHost host(scene);
        host.BeginImageJob();
        EXPECT_EQ(0, host.Model().UnprojectableVertices());
        std::vector<PolygonExtent> extents = Extents(host);
        ASSERT_EQ(1u, extents.size()) << "the ground, clipped";
        EXPECT_TRUE(extents[0].allInFront);
        host.BeginStripJob();
        EXPECT_EQ(0, host.Model().PolygonsAcrossSeam()) << "the ground round the eye is cut";
        extents = Extents(host);
        EXPECT_EQ(5u, extents.size()) << "right, left and in front of the axis, and behind it split at the ends";
        for (const PolygonExtent& x : extents) {
            EXPECT_TRUE(x.allInFront);
            EXPECT_LT(x.x1 - x.x0, 3.14159265358979 * host.View().EyeDistance()) << "a piece goes half round";
        }
    }
    scene.bodies[0] = MakeBox({-2, -4, 0}, {2, -3, 2});  // behind the eye, across the strip's ends
    EngineHost host(scene);
    host.BeginStripJob();
    EXPECT_EQ(0, host.Model().PolygonsAcrossSeam());
    std::vector<PolygonExtent> extents = Extents(host);
    EXPECT_GT(extents.size(), 6u) << "faces across the ends are split";
    const double halfTurn = 3.14159265358979 * host.View().EyeDistance();
    for (const PolygonExtent& x : extents) {
        EXPECT_TRUE(x.allInFront);
        EXPECT_LT(x.x1 - x.x0, halfTurn) << "no polygon wraps round the strip";
    }
}

// Every record the model serves for a job, and its depths, as bytes.
template <class T> void AppendBytes(std::string& out, const T* record) {
    ASSERT_NE(nullptr, record);
    out.append(reinterpret_cast<const char*>(record), sizeof(T));
}

std::string Served(const EngineModel& m) {
    std::string out;
    for (int e = 1; e <= m.RenderCount(); ++e) {
        const ElementRecord& r = *m.Element(e);
        AppendBytes(out, &r);
        AppendBytes(out, m.Bounds(e));
        if (r.hasTransform > 0) AppendBytes(out, m.Transform(e));
        for (int p = r.firstPolygon; p <= r.lastPolygon; ++p) {
            const PolygonRecord& poly = *m.Polygon(p);
            AppendBytes(out, &poly);
            AppendBytes(out, m.PolygonBoundsOf(p + EngineModel::kPolygonIdOffset));
            AppendBytes(out, m.Normal(r.firstNormal + std::abs(poly.normalRef) - 1));
            for (int j = poly.firstEdgeRef; j <= poly.lastEdgeRef; ++j) AppendBytes(out, m.EdgeRef(r.edgeRefOffset + j));
        }
        for (int i = r.firstEdge; i <= r.lastEdge; ++i) AppendBytes(out, m.Edge(i));
        for (int v = r.firstVertex; v <= r.lastVertex; ++v) {
            AppendBytes(out, m.Vertex(v));
            AppendBytes(out, m.Projected(v));
        }
    }
    const DepthRange depths = m.Depths();
    AppendBytes(out, &depths);
    return out;
}

// The model is read once and laid out again only for a view that mends a body: whatever the
// views of the jobs before, a job serves exactly what a model read afresh serves for its view
// (the records as read, or mended, and the shadow bodies of this view only).
TEST(EngineModel, JobServesWhatAFreshModelServesWhateverCameBefore) {
    Scene scene = BoxOnGround();
    scene.settings.perLightShadows = true;
    SceneLight lamp;
    lamp.position = {-3, -2, 6};
    scene.lights.push_back(lamp);
    SceneCamera outside = scene.camera, inside = scene.camera, above = CameraOf(ViewKind::Parallel),
                round = CameraOf(ViewKind::Panorama);
    inside.eye = {0.5, 0.2, 2};  // in the box: its faces, and the ground behind, are clipped
    inside.target = {0.5, 5, 2};
    round.eye = {5, 5, 2};       // the ground surrounds the panorama's axis
    struct Job {
        const char* name;
        SceneCamera camera;
        bool sun, lights;
        int mended;  // bit e: the view mends element e (it gains vertices)
    } const jobs[] = {
        {"outside", outside, false, false, 0},
        {"outside, shadows", outside, true, true, 0},
        {"inside, clipped", inside, true, false, 1 << 1 | 1 << 2},
        {"outside after the clipping", outside, false, true, 0},
        {"parallel", above, true, true, 0},
        {"panorama, cut", round, false, false, 1 << 1},
        {"outside after the cut", outside, true, false, 0},
        {"outside again", outside, false, false, 0},
    };
    EngineModel model(scene);
    for (const Job& job : jobs) {
        SCOPED_TRACE(job.name);
        const Projection view(job.camera, scene.width, scene.height);
        model.PrepareJob(view, job.sun, job.lights);
        EngineModel fresh(scene);
        fresh.PrepareJob(view, job.sun, job.lights);
        EXPECT_EQ(fresh.RenderCount(), model.RenderCount());
        EXPECT_EQ(fresh.ShadowBodyCount(), model.ShadowBodyCount());
        EXPECT_TRUE(Served(fresh) == Served(model)) << "the records differ from a fresh model's";
        for (int e = 1; e <= model.SelectableCount(); ++e) {
            const ElementRecord& r = *model.Element(e);
            const size_t asRead = scene.bodies[e - 1].vertices.size();
            EXPECT_EQ((job.mended >> e & 1) != 0, static_cast<size_t>(r.lastVertex - r.firstVertex + 1) > asRead) << "element " << e;
        }
    }
}

// Faces that reach the strip's ends (the half-plane behind the eye) with a vertex or an edge on
// it, without crossing: such a vertex has no side of its own, and projected at the other end
// it would make its face wrap round the strip. The first eyes look along +y, so the ends lie
// on x = 0 behind them. The last is the house tour's node at (9, -1) with its strip aimed by
// AimStripAt at rows 64-127 of 256 (the second of four bands, 45 degrees to the right): the
// ends run through the tile's corner (8, 0), and rounding puts that corner's x at -0.
TEST(EngineModel, FacesTouchingTheStripEndsStayOnTheirSide) {
    auto flat = [](std::vector<Vec3> vertices) {
        SceneBody b;
        b.vertices = vertices;
        b.faces = {{}};
        for (size_t i = 0; i < vertices.size(); ++i) b.faces[0].push_back(static_cast<int>(i));
        b.closed = false;
        return b;
    };
    const Vec3 eye{0, 0, 1}, ahead{0, 5, 0}, node{9, -1, 1.6}, east{1, 0, 0};
    const struct {
        const char* name;
        SceneBody body;
        Vec3 eye, forward;
        int rows, first, last;  // strip rows and the rows it is aimed at; 0, 0: not aimed
    } cases[] = {
        {"a tile with an edge on the ends, left of them", flat({{-2, -4, 0}, {0, -4, 0}, {0, -2, 0}, {-2, -2, 0}}), eye,
         ahead, 8, 0, 0},
        {"a tile with an edge on the ends, right of them", flat({{0, -4, 0}, {2, -4, 0}, {2, -2, 0}, {0, -2, 0}}), eye,
         ahead, 8, 0, 0},
        {"a triangle with a corner on the ends", flat({{-2, -4, 0}, {0, -3, 0}, {-2, -2, 0}}), eye, ahead, 8, 0, 0},
        {"a box with an upright edge on the ends", MakeBox({-1, -4, 0}, {0, -3, 2}), eye, ahead, 8, 0, 0},
        {"a tile of a turned strip with a corner on the ends", flat({{6, -2, 0}, {8, -2, 0}, {8, 0, 0}, {6, 0, 0}}),
         node, east, 256, 64, 127},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        scene.materials.push_back(SceneMaterial{});
        scene.bodies.push_back(c.body);
        scene.camera.eye = c.eye;
        scene.camera.target = c.eye + c.forward;
        scene.width = c.rows;
        scene.height = 4;
        EngineHost host(scene);
        host.BeginStripJob();
        if (c.last > 0) host.AimStripAt(c.first, c.last);
        const double halfTurn = 3.14159265358979 * host.View().EyeDistance();
        std::vector<PolygonExtent> extents = Extents(host);
        EXPECT_FALSE(extents.empty());
        for (const PolygonExtent& x : extents) {
            EXPECT_TRUE(x.allInFront);
            EXPECT_LT(x.x1 - x.x0, halfTurn) << "a polygon wraps round the strip: x " << x.x0 << " .. " << x.x1;
        }
    }
}

// Fetches answer 0 with the record, -1 with null beyond the lists; a failing slot answers its
// code and hands out nothing; an emptied slot stays empty.
TEST(EngineHostTable, FetchesAndFailureSeams) {
    Scene scene = BoxOnGround();
    EngineHost host(scene);
    host.BeginImageJob();
    const EngineHostTable& t = host.Table();
    const ElementRecord* e = nullptr;
    EXPECT_EQ(0, HostFunction<kFetchElement>(t)(&e, 1));
    EXPECT_NE(nullptr, e);
    const ElementTransform* tr = reinterpret_cast<const ElementTransform*>(1);
    EXPECT_NE(0, HostFunction<kFetchElementTransform>(t)(&tr)) << "the ground has no transform";
    EXPECT_EQ(nullptr, tr);
    EXPECT_EQ(0, HostFunction<kFetchElement>(t)(&e, 2));
    EXPECT_EQ(0, HostFunction<kFetchElementTransform>(t)(&tr));
    EXPECT_FLOAT_EQ(1.5f, tr->hostScale);
    int render = HostFunction<kCountRenderElements>(t)();
    EXPECT_EQ(-1, HostFunction<kFetchElement>(t)(&e, render + 1));
    EXPECT_EQ(nullptr, e);
    EXPECT_EQ(-1, HostFunction<kFetchElement>(t)(&e, 0));
    EXPECT_EQ(2, HostFunction<kCountSelectableElements>(t)());
    EXPECT_EQ(3, render) << "the box's shadow body follows the elements";
    EXPECT_EQ(kElementShadowBody, host.Model().Element(3)->typeCode);
    EXPECT_EQ(0, HostFunction<kCountLights>(t)(372));

    host.FailSlot(kFetchPolygon, -77);
    const PolygonRecord* p = reinterpret_cast<const PolygonRecord*>(1);
    EXPECT_EQ(-77, HostFunction<kFetchPolygon>(t)(&p, 1));
    EXPECT_EQ(nullptr, p);
    host.FailSlot(kCountMaterials, 0);
    EXPECT_EQ(0, HostFunction<kCountMaterials>(t)());
    host.ClearFailures();
    EXPECT_EQ(1, HostFunction<kCountMaterials>(t)());
    MaterialRecord mat{};
    EXPECT_EQ(-1, HostFunction<kFetchMaterial>(t)(2, &mat));
    EXPECT_EQ(nullptr, t.slots[0]);
    EXPECT_EQ(nullptr, t.slots[4]) << "a slot no engine uses";
    host.EmptySlot(kRowsDone);
    EXPECT_EQ(nullptr, HostFunction<kRowsDone>(t));
}

// The image: pixel offset from the header, a stride with host bits above its 14 counted
// ones, every pixel the background; RowsDone is recorded for the image it was given only.
TEST(EngineHostTable, ImageAndRowsDone) {
    Scene scene = BoxOnGround();
    scene.backgroundTop = {1, 0, 0};
    scene.backgroundBottom = {0, 0, 1};
    EngineHost host(scene);
    host.BeginImageJob();
    HostImage image = *host.ImageHandle();
    const uint8_t* base = reinterpret_cast<const uint8_t*>(image);
    int stride = image->rowStride & kRowStrideMask;
    EXPECT_NE(image->rowStride, stride) << "host bits above the stride";
    EXPECT_GE(stride, 4 * scene.width);
    const uint8_t* top = base + image->pixelOffset;
    const uint8_t* bottom = top + (scene.height - 1) * stride + 4 * (scene.width - 1);
    EXPECT_EQ(0, top[0]);
    EXPECT_EQ(255, top[1]);
    EXPECT_EQ(0, top[3]);
    EXPECT_EQ(0, bottom[1]);
    EXPECT_EQ(255, bottom[3]);
    RowsRect rows{0, 0, 10, 64};
    EXPECT_EQ(0, HostFunction<kRowsDone>(host.Table())(7, host.ImageHandle(), &rows));
    HostImage other = nullptr;
    EXPECT_NE(0, HostFunction<kRowsDone>(host.Table())(7, &other, &rows));
    ASSERT_EQ(1u, host.RowsDoneLog().size());
    EXPECT_EQ(10, host.RowsDoneLog()[0].bottom);
    EXPECT_EQ(7, host.RowsDoneContexts()[0]);
    HostImageBuffer widest(HostImageBuffer::kMaxWidth, 1);
    EXPECT_EQ(widest.Stride(), widest.Header()->rowStride & kRowStrideMask) << "the widest row still fits the stride";
    EXPECT_THROW(HostImageBuffer(HostImageBuffer::kMaxWidth + 1, 1), std::length_error);
}

// Textures come without pixels until LoadTexture; then SampleTexture reads them (v upwards).
TEST(EngineHostTable, TexturesLoadOnDemand) {
    Scene scene = BoxOnGround();
    SceneTexture checker;
    checker.procedural = "checker";
    checker.pixelSize = 16;
    scene.textures.push_back(checker);
    EngineHost host(scene);
    host.BeginImageJob();
    const TextureRecord* t = nullptr;
    ASSERT_EQ(0, HostFunction<kFetchTexture>(host.Table())(&t, 1));
    EXPECT_EQ(nullptr, t->pixels);
    EXPECT_EQ(0, HostFunction<kLoadTexture>(host.Table())(1, 0, 0));
    EXPECT_EQ(-1, HostFunction<kLoadTexture>(host.Table())(2, 0, 0)) << "texture 2 does not exist";
    HostFunction<kFetchTexture>(host.Table())(&t, 1);
    ASSERT_NE(nullptr, t->pixels);
    float light[3], dark[3];
    EXPECT_EQ(0, HostFunction<kSampleTexture>(host.Table())(t, light, 0.01, 0.99)) << "no alpha: every texel covers";
    HostFunction<kSampleTexture>(host.Table())(t, dark, 0.14, 0.99);
    EXPECT_GT(light[0], 0.7f);
    EXPECT_LT(dark[0], 0.3f);
}

// A texture file that can't be made into pixels fails once: the engine asks again at every
// sample, and a file that appears later changes nothing within the job's host.
TEST(EngineHostTable, TextureLoadFailureIsRemembered) {
    const std::string path = "texture_load_failure_test.png";
    std::remove(path.c_str());
    Scene scene = BoxOnGround();
    SceneTexture file;
    file.file = path;
    scene.textures.push_back(file);
    EngineHost host(scene);
    host.BeginImageJob();
    EXPECT_EQ(-1, HostFunction<kLoadTexture>(host.Table())(1, 0, 0));
    {
        std::ifstream in(std::string(HOST_SCENES_DIR) + "/tiles.png", std::ios::binary);
        std::ofstream out(path, std::ios::binary);
        out << in.rdbuf();
    }
    EXPECT_EQ(-1, HostFunction<kLoadTexture>(host.Table())(1, 0, 0)) << "tried the file again";
    std::remove(path.c_str());
}

// An alpha texture answers how much a texel leaves uncovered: 0 on a leaf, 255 between leaves.
TEST(EngineHostTable, AlphaTextureAnswersWhatShowsThrough) {
    Scene scene = BoxOnGround();
    SceneTexture leaves;
    leaves.procedural = "leaves";
    leaves.pixelSize = 64;
    leaves.alpha = true;
    scene.textures.push_back(leaves);
    EngineHost host(scene);
    host.BeginImageJob();
    ASSERT_EQ(0, HostFunction<kLoadTexture>(host.Table())(1, 0, 0));
    const TextureRecord* t = nullptr;
    HostFunction<kFetchTexture>(host.Table())(&t, 1);
    float rgb[3];
    auto sample = HostFunction<kSampleTexture>(host.Table());
    EXPECT_EQ(0, sample(t, rgb, 1 / 6.0, 1 / 6.0)) << "the middle of a leaf";
    EXPECT_EQ(255, sample(t, rgb, 0.01, 0.01)) << "the gap at a leaf's corner";
}

// Winding sum of light `light`'s shadow-body faces crossed between the eye and a point,
// counted as the engine counts them: +1 for a face turned to the eye, -1 for one turned away.
int ShadowCount(const EngineModel& m, int light, Vec3 eye, Vec3 point) {
    int sum = 0;
    for (int e = m.SelectableCount() + 1; e <= m.RenderCount(); ++e) {
        const ElementRecord* r = m.Element(e);
        if (r->material != light) continue;
        for (int p = r->firstPolygon; p <= r->lastPolygon; ++p) {
            const PolygonRecord* poly = m.Polygon(p);
            std::vector<Vec3> loop;
            for (int j = poly->firstEdgeRef; j <= poly->lastEdgeRef; ++j) {
                int ref = *m.EdgeRef(j + r->edgeRefOffset);
                const EdgeRecord* edge = m.Edge(r->firstEdge + std::abs(ref) - 1);
                const Point3D* v = m.Vertex((ref > 0 ? edge->beginVertex : edge->endVertex) + r->firstVertex - 1);
                loop.push_back({v->x, v->y, v->z});
            }
            std::vector<int> face;
            for (size_t i = 0; i < loop.size(); ++i) face.push_back(static_cast<int>(i));
            Vec3 n = FaceNormal(loop, face), d = point - eye;
            double den = Dot(n, d);
            if (std::fabs(den) < 1e-12) continue;
            double s = Dot(n, loop[0] - eye) / den;
            if (s <= 0 || s >= 1) continue;
            Vec3 hit = eye + d * s;
            bool inside = true;  // convex faces: the hit lies left of every edge
            for (size_t i = 0; i < loop.size() && inside; ++i)
                inside = Dot(Cross(loop[(i + 1) % loop.size()] - loop[i], hit - loop[i]), n) >= 0;
            if (inside) sum += den < 0 ? 1 : -1;
        }
    }
    return sum;
}

TEST(EngineShadowBodies, CountShadowedPointsOnly) {
    Scene scene = BoxOnGround();
    scene.sunDirection = Normalised({0, 0.5, -1});  // from the front, high
    scene.bodies[1].hasTransform = false;  // the box spans -1..1 x -1..1 x 1..3
    SceneLight lamp;
    lamp.position = {0, 0, 8};
    scene.lights.push_back(lamp);
    scene.settings.perLightShadows = true;
    EngineHost host(scene);
    host.BeginImageJob();
    const EngineModel& m = host.Model();
    ASSERT_EQ(2, m.ShadowBodyCount()) << "the sun's and the lamp's";
    for (int light = 0; light < 2; ++light) {  // closed bodies of type 30500 naming their light
        const ElementRecord* body = m.Element(m.SelectableCount() + 1 + light);
        EXPECT_EQ(kElementShadowBody, body->typeCode);
        EXPECT_EQ(light, body->material);
        EXPECT_TRUE(body->flags & kElementClosed);
    }
    Vec3 eye = host.View().EyePoint();
    const struct {
        Vec3 point;
        int sun, lamp;
        const char* name;
    } cases[] = {
        {{0.3, 1.5, 0}, 1, 1, "ground behind the box"},
        {{0.3, -0.8, 0}, 0, 1, "ground under the box's front edge, lamp only"},
        {{4, 0.5, 0}, 0, 0, "ground beside the box"},
        {{0.2, -1, 2}, 0, 1, "the box's front: lit by the sun, turned from the lamp"},
        {{0.3, 0.2, 3}, 0, 0, "the box's top"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.sun, ShadowCount(m, 0, eye, c.point) > 0) << c.name << ", sun";
        EXPECT_EQ(c.lamp, ShadowCount(m, 1, eye, c.point) > 0) << c.name << ", lamp";
        EXPECT_GE(ShadowCount(m, 0, eye, c.point), 0) << c.name;
    }
}

// Scene files: every bundled scene reads; faults are reported with their place.
TEST(EngineSceneFile, BundledScenesRead) {
    for (const char* name : {"courtyard.json", "glasshouse.json", "lamps.json", "elevation.json", "panorama.json", "mist.json",
                             "panes.json"}) {
        Scene s;
        std::string error;
        EXPECT_TRUE(ReadSceneFile(std::string(HOST_SCENES_DIR) + "/" + name, s, error)) << name << ": " << error;
    }
}

TEST(EngineSceneFile, FaultsNameTheirPlace) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"{", "parse"},
        {R"({"elements": [{"box": {"min": [0,0,0], "max": [1,1,1]}}]})", "materials"},
        {R"({"materials": [{"name": "a"}], "elements": [{"box": {"min": [0,0,0], "max": [1,1,1]}, "material": "b"}]})", "elements[0].material"},
        {R"({"materials": [{}], "elements": [{"name": "cone"}]})", "no shape"},
        {R"({"materials": [{}], "elements": [{"mesh": {"vertices": [[0,0,0],[1,0,0]], "faces": [[0,1,2]]}}]})", "missing vertex"},
        {R"({"materials": [{}], "camera": {"eye": [0,0,0], "target": [0,0,0]}})", "coincide"},
        {R"({"materials": [{}], "camera": {"kind": "fisheye"}})", "kind"},
        {R"({"materials": [{}], "image": {"width": 0}})", "width"},
        {R"({"materials": [{"texture": "none"}]})", "no entry named"},
        {R"({"materials": [{}], "settings": {"supersampling": "two"}})", "supersampling"},
        {R"({"materials": [{}], "lights": [{"kind": "spot", "inner": 50, "outer": 20}]})", "cone"},
        // Texture files are read with the scene: the message names the texture, its user and the file.
        {R"({"textures": [{"name": "stone", "file": "nowhere.png"}], "materials": [{"name": "wall", "texture": "stone"}]})",
         "textures[0] \"stone\" (used by material \"wall\"): cannot read the file nowhere.png"},
        {R"({"textures": [{"name": "t", "file": ")" HOST_SCENES_DIR R"(/README.md"}], "materials": [{"name": "m"}],
            "elements": [{"name": "hedge", "box": {"min": [0,0,0], "max": [1,1,1]}, "texture": "t"}]})",
         "(used by elements[0] \"hedge\"): cannot read the file"},
    };
    for (const auto& c : cases) {
        Scene s;
        std::string error;
        EXPECT_FALSE(ParseScene(c.text, "", s, error)) << c.text;
        EXPECT_NE(std::string::npos, error.find(c.expected)) << c.text << " gave: " << error;
    }
}

// One rule for keys and numbers: an unknown key or a value out of its range refuses the scene,
// naming the key's path; so does what the engine can't draw, with its limit.
TEST(EngineSceneFile, UnknownKeysAndValuesOutOfRangeNameTheirPath) {
    const struct {
        const char* name;
        const char* text;
        const char* expected;
    } cases[] = {
        {"misspelled material key", R"({"materials": [{}, {}, {"materal": 1}]})", "materials[2].materal: unknown key"},
        {"misspelled element key", R"({"materials": [{}], "elements": [{"box": {"min": [0,0,0], "max": [1,1,1]}, "materal": 1}]})",
         "elements[0].materal: unknown key"},
        {"misspelled shape key", R"({"materials": [{}], "elements": [{"sphere": {"centre": [0,0,0], "radius": 1, "segmnts": 8}}]})",
         "elements[0].sphere.segmnts: unknown key"},
        {"misspelled section", R"({"materials": [{}], "setings": {}})", "setings: unknown key"},
        {"misspelled setting", R"({"materials": [{}], "settings": {"fogDensty": 1}})", "settings.fogDensty: unknown key"},
        {"misspelled background", R"({"materials": [{}], "image": {"background": {"top": [0,0,0], "botom": [1,1,1]}}})",
         "image.background.botom: unknown key"},
        {"negative fog density", R"({"materials": [{}], "settings": {"fogDensity": -1}})",
         "settings.fogDensity: -1 is out of range 0..3.4e+38"},
        {"fog density beyond a float", R"({"materials": [{}], "settings": {"fogDensity": 1e308}})",
         "settings.fogDensity: 1e+308 is out of range"},
        {"supersampling 17", R"({"materials": [{}], "settings": {"supersampling": 17}})",
         "settings.supersampling: 17 is out of range 1..16"},
        {"negative exponent", R"({"materials": [{}], "lights": [{}, {"exponent": -2}]})", "lights[1].exponent: -2 is out of range"},
        {"negative shininess", R"({"materials": [{"shininess": -1}]})", "materials[0].shininess: -1 is out of range"},
        {"600 segments", R"({"materials": [{}], "elements": [{"cylinder": {"base": [0,0,0], "radius": 1, "height": 1, "segments": 600}}]})",
         "elements[0].cylinder.segments: 600 is out of range 3..512"},
        {"eye beyond a float", R"({"materials": [{}], "camera": {"eye": [0, -1e39, 0]}})", "camera.eye: numbers must lie within"},
        {"a switch given as a number", R"({"materials": [{}], "settings": {"fog": 1}})", "settings.fog: true or false expected"},
        // What the engine can't draw.
        {"2048 px at supersampling 16", R"({"materials": [{}], "image": {"width": 2048}, "settings": {"supersampling": 16}})",
         "image.width: 2048 pixels times supersampling 16 is 32768 sub-pixels, beyond the 32767 the engine can draw; give at "
         "most 2047 pixels"},
        {"tall image supersampled", R"({"materials": [{}], "image": {"height": 4096}, "settings": {"supersampling": 8}})",
         "image.height: 4096 pixels times supersampling 8"},
        {"fov 1e-300", R"({"materials": [{}], "camera": {"fov": 1e-300}})", "camera.fov: 1e-300 is below the smallest the engine can draw"},
        {"fov 1e-44", R"({"materials": [{}], "camera": {"fov": 1e-44}})", "camera.fov: 1e-44 is below the smallest"},
        {"eye too far", R"({"materials": [{}], "camera": {"eye": [0, -3e38, 0], "target": [0, 3e38, 0]}})",
         "camera.eye: 6e+38 from camera.target is farther than the engine can draw"},
        {"parallel window too small", R"({"materials": [{}], "camera": {"kind": "parallel", "width": 1e-300}})",
         "camera.width: 1e-300 is out of the range the engine can draw"},
        {"panorama radius too large", R"({"materials": [{}], "camera": {"kind": "panorama", "eye": [0, 0, 0], "target": [2e38, 0, 0]}})",
         "camera: the panorama's radius, 2e+38 from camera.eye to camera.target, is out of the range"},
        // What the 32-bit host can't hold.
        {"4088 x 32767", R"({"materials": [{}], "image": {"width": 4088, "height": 32767}})",
         "image: 4088 x 32767 is 133951496 pixels, more than the 67108864 this 32-bit host can hold and write"},
    };
    for (const auto& c : cases) {
        Scene s;
        std::string error;
        EXPECT_FALSE(ParseScene(c.text, "", s, error)) << c.name;
        EXPECT_NE(std::string::npos, error.find(c.expected)) << c.name << " gave: " << error;
    }
}

// The edges themselves still read: the largest sides at each supersampling, a fov that the
// engine still draws (its window denormal floats).
TEST(EngineSceneFile, TheEnginesEdgesStillRead) {
    for (const char* text : {R"({"materials": [{}], "image": {"width": 2047, "height": 2047}, "settings": {"supersampling": 16}})",
                             R"({"materials": [{}], "image": {"width": 4088, "height": 16416}})",
                             R"({"materials": [{}], "camera": {"fov": 1e-40}})",
                             R"({"comment": "c", "materials": [{"comment": "c"}], "settings": {"fogDensity": 0}})"}) {
        Scene s;
        std::string error;
        EXPECT_TRUE(ParseScene(text, "", s, error)) << text << ": " << error;
    }
}

// The model's faces are counted as the bodies are read, before the host lays them out; each
// light that casts shadows takes as much again.
TEST(EngineSceneFile, AModelTooLargeForTheHostIsRefusedWithItsFigure) {
    Scene plain, shadowed;
    shadowed.settings.shadows = shadowed.settings.shadowPass = shadowed.settings.perLightShadows = true;
    shadowed.lights.resize(3);
    shadowed.lights[2].typeCode = 9600;  // a camera light casts none
    const struct {
        const Scene* scene;
        size_t most;
        const char* name;
    } cases[] = {{&plain, kMaxModelFaces, "no shadows"}, {&shadowed, kMaxModelFaces / 4, "the sun and two lights"}};
    for (const auto& c : cases) {
        SceneBody half;
        half.faces.resize(c.most / 2 + 1);
        ModelSize size(*c.scene);
        EXPECT_EQ("", size.Add(half)) << c.name;
        const std::string refused = size.Add(half);
        EXPECT_NE(std::string::npos, refused.find(std::to_string(c.most / 2 * 2 + 2) + " faces")) << c.name << ": " << refused;
        EXPECT_NE(std::string::npos, refused.find("more than the " + std::to_string(c.most) + " this 32-bit host")) << refused;
    }
}

}  // namespace
}  // namespace host
