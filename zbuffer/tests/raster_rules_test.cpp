// The rasteriser's rules on small scenes whose covered samples are known exactly: the sample
// convention, shared edges, the winding rule, equal depths, culling, back faces, shadow
// bodies by light and a shadow volume's outline. Each case draws shapes given in sample
// coordinates over a floor and reads what the shading was asked for (ProbeShading).
#include <gtest/gtest.h>
#include <algorithm>
#include <climits>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include "TopView.h"
#include "bmManager.h"

namespace {

using Patch = std::function<void(PatchedHost&)>;
using Mark = std::function<char(const ShadeCall&)>;

// Material 2 as 'a', material 3 as 'b'.
char MaterialMark(const ShadeCall& c) { return c.material == 2 ? 'a' : c.material == 3 ? 'b' : 0; }
// The floor's samples by their shadow counter.
char CounterMark(const ShadeCall& c) { return c.material == 1 && c.counter ? static_cast<char>('0' + c.counter) : 0; }
// The floor's samples by the fragments in front of them.
char FragmentMark(const ShadeCall& c) { return c.material == 1 && c.fragments ? static_cast<char>('0' + c.fragments) : 0; }

// One picture test: build adds the shapes, patch (may be null) changes the host's answers, and
// mark turns each shading call into a character. A mark of 0 means the call does not count. The
// expected string is compared whole, so it needs all 8 rows of 12 characters, top row first, each
// ending in a newline.
struct GridCase {
    const char* name;
    std::function<void(TopView&)> build;
    Patch patch;
    Mark mark;
    const char* expected;  // 12 x 8 samples
};

// Both switches go on together. The counter cases need them, since CounterMark reads the floor's
// shadow counter.
void ShadowsOn(TopView& v) {
    v.scene.settings.shadows = v.scene.settings.shadowPass = true;
}

// An extent from X0 to X1 holds the samples k with X0 < k <= X1, in columns and rows alike. So 2
// to 6 covers 3, 4, 5 and 6, while 2.5 to 5.5 covers 3, 4 and 5. Every picture below follows from
// this, including those cut at the image's borders.
const GridCase kGridCases[] = {
    {"a square on sample lines covers 4 x 4: left and top ends open, right and bottom closed",
     [](TopView& v) { v.AddRectangle(2, 2, 6, 6, 0, v.AddMaterial(0.5)); }, nullptr, MaterialMark,
     "............\n"
     "............\n"
     "............\n"
     "...aaaa.....\n"
     "...aaaa.....\n"
     "...aaaa.....\n"
     "...aaaa.....\n"
     "............\n"},
    {"a square between sample lines covers the samples inside",
     [](TopView& v) { v.AddRectangle(2.5, 2.5, 5.5, 5.5, 0, v.AddMaterial(0.5)); }, nullptr, MaterialMark,
     "............\n"
     "............\n"
     "............\n"
     "...aaa......\n"
     "...aaa......\n"
     "...aaa......\n"
     "............\n"
     "............\n"},
    {"an edge on column 4 covers it from the right, not from the left",
     [](TopView& v) {
         // Column 4 belongs to this square, whose columns are 3 and 4. The next one also touches x
         // = 4 but starts at column 5, and its rows are 6 and 7.
         v.AddRectangle(2, 2, 4, 4, 0, v.AddMaterial(0.5));
         v.AddRectangle(4, 5, 6, 7, 0, v.AddMaterial(0.7));
     },
     nullptr, MaterialMark,
     "............\n"
     "............\n"
     "............\n"
     "...aa.......\n"
     "...aa.......\n"
     "............\n"
     ".....bb.....\n"
     ".....bb.....\n"},
    {"two squares sharing an edge count every sample once",
     [](TopView& v) {
         ShadowsOn(v);
         // Both squares become shadow bodies of the sun, so the floor's counter adds up how often
         // a sample is covered. Column 6, on the shared edge, would read 2 if both squares took it
         // and a dot if neither did.
         v.AddRectangle(2, 2, 6, 6, 0, 1);
         v.AddRectangle(6, 2, 10, 6, 0, 1);
     },
     [](PatchedHost& h) { h.MakeShadowBody(2, 0), h.MakeShadowBody(3, 0); }, CounterMark,
     "............\n"
     "............\n"
     "............\n"
     "...11111111.\n"
     "...11111111.\n"
     "...11111111.\n"
     "...11111111.\n"
     "............\n"},
    {"two triangles sharing a diagonal through samples count each sample once",
     [](TopView& v) {
         ShadowsOn(v);
         // The diagonal runs exactly through the samples (3,2), (4,3) and so on to (8,7). Those
         // six are where a wrong tie rule would show a 2 or a gap.
         v.AddLoop({{2, 1}, {2, 7}, {8, 7}}, 0, 1);
         v.AddLoop({{2, 1}, {8, 7}, {8, 1}}, 0, 1);
     },
     [](PatchedHost& h) { h.MakeShadowBody(2, 0), h.MakeShadowBody(3, 0); }, CounterMark,
     "............\n"
     "............\n"
     "...111111...\n"
     "...111111...\n"
     "...111111...\n"
     "...111111...\n"
     "...111111...\n"
     "...111111...\n"},
    {"loops of the same winding fill their overlap once",
     [](TopView& v) {
         // One loop holds both outlines: the outer one is closed at (1,7), a bridge leads to
         // (3,5), and the closing edge runs back along the bridge, so the two cancel. The inner
         // outline turns the same way as the outer, giving winding 2 inside, where an even-odd
         // rule would leave a hole. The material is transparent so that the polygon is counted as
         // a fragment in front of the floor.
         v.AddLoop({{1, 7}, {9, 7}, {9, 1}, {1, 1}, {1, 7}, {3, 5}, {7, 5}, {7, 3}, {3, 3}, {3, 5}}, 0,
                   v.AddMaterial(0.5, 1.0));
     },
     nullptr, FragmentMark,
     "............\n"
     "............\n"
     "..11111111..\n"
     "..11111111..\n"
     "..11111111..\n"
     "..11111111..\n"
     "..11111111..\n"
     "..11111111..\n"},
    {"loops of opposite winding leave a hole",
     [](TopView& v) {
         // The same outlines, but the inner one turns the other way, so the windings add up to 0
         // inside it. The hole is columns 4 to 7 and rows 4 to 5, by the same half-open rule as a
         // filled shape.
         v.AddLoop({{1, 7}, {9, 7}, {9, 1}, {1, 1}, {1, 7}, {3, 5}, {3, 3}, {7, 3}, {7, 5}, {3, 5}}, 0,
                   v.AddMaterial(0.5, 1.0));
     },
     nullptr, FragmentMark,
     "............\n"
     "............\n"
     "..11111111..\n"
     "..11111111..\n"
     "..11....11..\n"
     "..11....11..\n"
     "..11111111..\n"
     "..11111111..\n"},
    {"a polygon reaching far past the image is cut at its right edge",
     [](TopView& v) { v.AddRectangle(2, 2, 1e15, 6, 0, v.AddMaterial(0.5)); }, nullptr, MaterialMark,
     "............\n"
     "............\n"
     "............\n"
     "...aaaaaaaaa\n"
     "...aaaaaaaaa\n"
     "...aaaaaaaaa\n"
     "...aaaaaaaaa\n"
     "............\n"},
    {"a polygon reaching far past the image's top left is cut there",
     [](TopView& v) { v.AddRectangle(-1e15, -1e15, 4, 3, 0, v.AddMaterial(0.5)); }, nullptr, MaterialMark,
     "aaaaa.......\n"
     "aaaaa.......\n"
     "aaaaa.......\n"
     "aaaaa.......\n"
     "............\n"
     "............\n"
     "............\n"
     "............\n"},
    {"of two coplanar polygons at equal depth the later one also passes",
     [](TopView& v) {
         // The overlap is columns 6 to 8 and rows 4 to 6. It must show the second square's 'b', so
         // a depth test that refused equal depths would fail here.
         v.AddRectangle(2, 2, 8, 6, 0, v.AddMaterial(0.5));
         v.AddRectangle(5, 3, 10, 7, 0, v.AddMaterial(0.7));
     },
     nullptr, MaterialMark,
     "............\n"
     "............\n"
     "............\n"
     "...aaaaaa...\n"
     "...aaabbbbb.\n"
     "...aaabbbbb.\n"
     "...aaabbbbb.\n"
     "......bbbbb.\n"},
};

// GoogleTest finds this overload through the type's namespace and prints the case's name in place
// of the struct's raw bytes.
void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

class RasterGrid : public ::testing::TestWithParam<GridCase> {};

TEST_P(RasterGrid, CoversExactlyTheExpectedSamples) {
    const GridCase& c = GetParam();
    TopView view(12, 8);
    // The floor goes in before the case's shapes, so they are numbered from element 2 on. The
    // MakeShadowBody calls in the table rely on that.
    view.AddFloor();
    c.build(view);
    TopViewRender r = RenderTopView(view, c.patch);
    ASSERT_EQ(0, r.result);
    EXPECT_EQ(c.expected, SampleGrid(view, r.calls, c.mark)) << c.name;
}

// Each row becomes a test numbered by its place in the table, so adding a row anywhere but at the
// end renumbers the ones after it.
INSTANTIATE_TEST_SUITE_P(Cases, RasterGrid, ::testing::ValuesIn(kGridCases));

// A box on the floor under a sun shining along +x at 45 degrees: the floor samples whose
// shadow counter is > 0 are exactly those of the shadow beyond the box's +x side.
TEST(ShadowVolume, BoxOnFloorShadowsExactlyItsOutline) {
    TopView view(16, 16);
    ShadowsOn(view);
    // The light drops one unit for each unit it moves along +x, so the box's height of 3.5 throws
    // a shadow 3.5 long, from its side at x = 7 to 10.5.
    view.scene.sunDirection = {1, 0, -1};
    // This ground reaches past all four sides of the image and carries material 1, the one
    // CounterMark reads.
    view.AddRectangle(-4, -4, 20, 20, 0, 1);
    host::SceneBody box = host::MakeBox(view.At(3, 9, 0), view.At(7, 5, 3.5));
    box.material = view.AddMaterial(0.5);
    view.scene.bodies.push_back(box);
    TopViewRender r = RenderTopView(view);
    ASSERT_EQ(0, r.result);
    std::string expected;  // columns 8..10 (x in (7, 10.5]), rows 6..9 (the box's)
    // Columns 4 to 7 of these rows stay dots: the box itself is seen there, and its material is
    // not the one CounterMark marks.
    for (int y = 0; y < 16; ++y) expected += y >= 6 && y <= 9 ? "........111.....\n" : "................\n";
    EXPECT_EQ(expected, SampleGrid(view, r.calls, CounterMark));
}

// A smooth roof seen in perspective and on a panorama strip: across a face the normal runs
// from the face's own at the eave to the vertical at the ridge, linearly in 3D. Each sample's
// normal is checked against that of the surface point it shows (screen-linear interpolation
// would be off by far more).
struct SmoothViewCase {
    const char* name;
    host::ViewKind kind;
    int width, height;
};

void PrintTo(const SmoothViewCase& c, std::ostream* os) { *os << c.name; }

const SmoothViewCase kSmoothViews[] = {
    {"perspective", host::ViewKind::Perspective, 40, 30},
    {"panorama strip", host::ViewKind::Panorama, 120, 40},
};

class SmoothNormalsFollowTheSurface : public ::testing::TestWithParam<SmoothViewCase> {};

TEST_P(SmoothNormalsFollowTheSurface, InEyeSpaceViews) {
    const SmoothViewCase& v = GetParam();
    TopView view(v.width, v.height);
    view.scene.settings.smooth = true;
    host::SceneCamera& camera = view.scene.camera;
    camera.kind = v.kind;
    camera.eye = {0.3, -2.5, 1.2};
    camera.target = {0, 1, 0.2};
    camera.up = {0, 0, 1};
    camera.fieldOfView = 70;
    const double h = 0.8;
    host::SceneBody roof;
    // Both faces use the ridge vertices 2 and 3. Their normals lean by equal amounts to either
    // side, (0,-h,1) and (0,h,1), so the sum there is vertical, while an eave vertex has its own
    // face's normal alone.
    roof.vertices = {{-1, 0, 0}, {1, 0, 0}, {1, 1, h}, {-1, 1, h}, {1, 2, 0}, {-1, 2, 0}};
    roof.faces = {{0, 1, 2, 3}, {3, 2, 4, 5}};
    roof.material = view.AddMaterial(0.5);
    roof.smooth = true;
    roof.closed = false;
    view.scene.bodies.push_back(roof);
    TopViewRender r = RenderTopView(view);
    ASSERT_EQ(0, r.result);

    const bool strip = v.kind == host::ViewKind::Panorama;
    // The strip's projection is built with width and height swapped, 40 by 120 here. It has to
    // match the layout of the projected points in the calls, or Unproject would give other surface
    // points.
    host::Projection projection(camera, strip ? view.height : view.width, strip ? view.width : view.height);
    // ModelToEye maps points, so the mapped origin is subtracted to take the eye's position out
    // and leave only the turn that a direction needs.
    auto toEye = [&](host::Vec3 n) { return projection.ModelToEye(n) - projection.ModelToEye({0, 0, 0}); };
    const host::Vec3 eave = host::Normalised({0, -h, 1}), ridge{0, 0, 1};
    int checked = 0;
    double worst = 0;
    for (const ShadeCall& c : r.calls) {
        host::Vec3 p = projection.Unproject({c.projected.x, c.projected.y, c.projected.z});
        // The second face lies at y from 1 to 2, so this test drops it as well as the strip beside
        // the ridge.
        if (p.y > 0.95) continue;  // the eave face only, away from the ridge
        // The eave is at y = 0 and the ridge at y = 1, so p.y is itself the share of the way
        // between the two normals. With h = 0.8 the eave's normal is about (0, -0.625, 0.781), and
        // halfway up the blend made unit is about (0, -0.331, 0.944).
        host::Vec3 expected = toEye(host::Normalised(eave + (ridge - eave) * p.y));
        host::Vec3 got{c.normal.x, c.normal.y, c.normal.z};
        worst = std::max(worst, host::Length(got - expected));
        ++checked;
    }
    // Without this count, a view that showed none of the face would pass, because worst would
    // still be 0.
    EXPECT_GT(checked, 50) << v.name;
    EXPECT_LT(worst, 1e-3) << v.name;
}

INSTANTIATE_TEST_SUITE_P(Views, SmoothNormalsFollowTheSurface, ::testing::ValuesIn(kSmoothViews));

// A smooth sheet drawn from both sides: the two faces' normals cancel at every vertex, and the
// samples fall back to the flat normal (turned to the viewer on the face that looks away).
TEST(SmoothNormals, ZeroFallsBackToTheFlatNormal) {
    TopView view(12, 8);
    view.scene.settings.smooth = true;
    host::SceneBody sheet;
    sheet.vertices = {view.At(2, 6, 0), view.At(6, 6, 0), view.At(6, 2, 0), view.At(2, 2, 0)};
    // The same four vertices in opposite orders give normals of +z and -z, which sum to zero at
    // each vertex, so there is no smooth normal to make unit.
    sheet.faces = {{0, 1, 2, 3}, {3, 2, 1, 0}};
    sheet.material = view.AddMaterial(0.5);
    sheet.smooth = true;
    // An open body keeps its back faces. The expected 32 calls need that, and also need the second
    // face to pass at a depth equal to the first.
    sheet.closed = false;
    view.scene.bodies.push_back(sheet);
    TopViewRender r = RenderTopView(view);
    ASSERT_EQ(0, r.result);
    EXPECT_EQ(32u, r.calls.size()) << "both faces, 16 samples each";
    // A normal divided by its zero length would be NaN, which EXPECT_NEAR rejects, so this also
    // shows that the fallback was taken.
    for (const ShadeCall& c : r.calls) EXPECT_NEAR(1.0, c.normal.z, 1e-12);
}

// ---------------------------------------------------------------------------------------------
// Culling: a polygon whose box holds no sample is skipped before its edges are fetched.

struct CullCase {
    const char* name;
    double X0, Y0, X1, Y1;
    bool fetched;
};

// No whole number lies in (4.2, 4.8] or (3.2, 3.9], so those boxes hold no sample. Widening the
// first to 5.1 takes in column 5, and the polygon must then be fetched.
const CullCase kCullCases[] = {
    {"between two column boundaries", 4.2, 1, 4.8, 7, false},
    {"between two row boundaries", 1, 3.2, 9, 3.9, false},
    {"across a column boundary", 4.2, 1, 5.1, 7, true},
    {"outside the image", 14, 1, 16, 7, false},
};

void PrintTo(const CullCase& c, std::ostream* os) { *os << c.name; }

class Culling : public ::testing::TestWithParam<CullCase> {};

TEST_P(Culling, SkipsBoxesWithoutSamples) {
    const CullCase& c = GetParam();
    TopView view(12, 8);
    view.AddRectangle(c.X0, c.Y0, c.X1, c.Y1, 0, view.AddMaterial(0.5));
    TopViewRender r = RenderTopView(view);
    ASSERT_EQ(0, r.result);
    // The picture cannot tell a skipped polygon from one that was walked and covered nothing, so
    // the host's count of edge reference fetches is read instead. No floor is added, so index 1 is
    // the rectangle.
    EXPECT_EQ(c.fetched, r.edgeRefFetches[1] > 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, Culling, ::testing::ValuesIn(kCullCases));

// ---------------------------------------------------------------------------------------------
// Back faces: culled on closed opaque bodies only; where drawn, their normal faces the viewer.

struct BackFaceCase {
    const char* name;
    bool closed;
    double transparency;
    bool drawn;
};

const BackFaceCase kBackFaceCases[] = {
    {"closed opaque body: never drawn", true, 0, false},
    {"closed transparent body: drawn, normal flipped", true, 0.5, true},
    {"open opaque body: drawn, normal flipped", false, 0, true},
};

void PrintTo(const BackFaceCase& c, std::ostream* os) { *os << c.name; }

class BackFaces : public ::testing::TestWithParam<BackFaceCase> {};

TEST_P(BackFaces, CulledOrDrawnFlipped) {
    const BackFaceCase& c = GetParam();
    TopView view(12, 8);
    view.AddFloor();
    int m = view.AddMaterial(0.5, c.transparency);
    view.AddLoop({{2, 2}, {6, 2}, {6, 6}, {2, 6}}, 0, m, c.closed);  // clockwise from above: faces down
    TopViewRender r = RenderTopView(view);
    ASSERT_EQ(0, r.result);
    int shaded = 0;
    for (const ShadeCall& call : r.calls)
        if (call.material == m) {
            ++shaded;
            // The loop faces down, so its own normal has z = -1. Reading +1 here shows that it was
            // turned to the viewer.
            EXPECT_NEAR(1.0, call.normal.z, 1e-9) << c.name;
            // Only the transparent case may arrive as a fragment; the open opaque one must be
            // shaded as an ordinary surface.
            EXPECT_EQ(c.transparency > 0, call.fragment) << c.name;
        }
    // The square covers 4 x 4 samples. The zero matters for the culled case, where the loop above
    // has no call to check.
    EXPECT_EQ(c.drawn ? 16 : 0, shaded) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, BackFaces, ::testing::ValuesIn(kBackFaceCases));

// ---------------------------------------------------------------------------------------------
// Shadow bodies draw in the shadow pass of their light; with no lights reported, in the sun's.

struct ShadowBodyCase {
    const char* name;
    int lights, bodyLight;
    uint8_t mask;  // the floor's first mask byte under the body
};

// The mask holds one bit per light from the top down, 0x80 shifted right by the light's number:
// the sun is 0, light 1 gives 0x40 and light 2 gives 0x20. In the last case light 2 is not
// reported, so its body must set the sun's bit.
const ShadowBodyCase kShadowBodyCases[] = {
    {"the sun's body in the sun's pass", 2, 0, 0x80},
    {"light 1's body in light 1's pass", 2, 1, 0x40},
    {"light 2's body in light 2's pass only", 2, 2, 0x20},
    {"light 2's body with no lights reported: the sun's pass", 0, 2, 0x80},
};

void PrintTo(const ShadowBodyCase& c, std::ostream* os) { *os << c.name; }

class ShadowBodies : public ::testing::TestWithParam<ShadowBodyCase> {};

TEST_P(ShadowBodies, DrawOnlyInTheirLightsPass) {
    const ShadowBodyCase& c = GetParam();
    TopView view(12, 8);
    ShadowsOn(view);
    view.scene.settings.perLightShadows = view.scene.settings.lights = true;
    for (int k = 0; k < c.lights; ++k) {
        host::SceneLight light;
        light.position = {0, 0, 20.0 + k};
        // The lights cast no shadows of their own, yet the table expects their bits to be set, so
        // a shadow body's pass must not depend on this flag.
        light.castsShadows = false;
        view.scene.lights.push_back(light);
    }
    view.AddFloor();
    view.AddRectangle(2, 2, 6, 6, 0, 1);
    TopViewRender r = RenderTopView(view, [&](PatchedHost& h) { h.MakeShadowBody(2, c.bodyLight); });
    ASSERT_EQ(0, r.result);
    int shadowed = 0;
    for (const ShadeCall& call : r.calls) {
        bool under = call.column >= 3 && call.column <= 6 && call.row >= 3 && call.row <= 6;
        // The whole byte is compared, so a body that was also drawn in another light's pass fails
        // by its extra bit, and a sample outside the square must have no bit at all.
        EXPECT_EQ(under ? c.mask : 0, call.mask0) << c.name << " at " << call.column << "," << call.row;
        shadowed += under;
    }
    // The loop alone would pass if no call lay under the body. The count requires all 16 samples
    // of the square to have been shaded, each once.
    EXPECT_EQ(16, shadowed) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ShadowBodies, ::testing::ValuesIn(kShadowBodyCases));

// ---------------------------------------------------------------------------------------------
// A host that answers out of range: numbers are checked before they index anything, and the
// render still succeeds with every block given back. The square (element 2) has edges 5..8,
// edge references 5..8 and projected vertices 5..8 (the floor's come first).

struct HostileCase {
    // The edits change the host's answers for the square alone. The calls with the given material
    // are then counted: 16 if the square is still drawn whole, 0 if it is lost.
    const char* name;
    HostEdits edits;
    int material;  // whose shading calls are counted
    int shaded;
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

// Only element 2 is changed, so the floor's record stays good. The hook keeps its own copy of f
// because it is called during the render, long after this function has returned.
HostEdits ElementEdit(std::function<void(ElementRecord&)> f) {
    HostEdits e;
    e.element = [f](int element, ElementRecord& r) { if (element == 2) f(r); };
    return e;
}
HostEdits PolygonEdit(std::function<void(PolygonRecord&)> f) {
    HostEdits e;
    e.polygon = [f](int polygon, PolygonRecord& r) { if (polygon == 2) f(r); };
    return e;
}
// Index 5 is the square's first edge reference, that of its bottom edge. The hook writes through
// r, replacing the number the engine receives.
HostEdits FirstEdgeRef(int32_t ref) {
    HostEdits e;
    e.edgeRef = [ref](int index, int32_t& r) { if (index == 5) r = ref; };
    return e;
}
HostEdits FirstVertex(std::function<void(Point3D&)> f) {
    HostEdits e;
    e.projected = [f](int vertex, Point3D& p) { if (vertex == 5) f(p); };
    return e;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();

// Losing the bottom edge costs nothing, since a horizontal edge bounds no row's span, so those
// cases still expect 16. A bad vertex 5 also takes out the side edge that meets it, and with only
// one side left no span can be filled, hence 0. With the element's material out of range, the
// polygon's own material 2 still decides the shading.
const HostileCase kHostileCases[] = {
    {"an element whose last polygon is below its first draws nothing",
     ElementEdit([](ElementRecord& r) { r.lastPolygon = r.firstPolygon - 1; }), 2, 0},
    {"a polygon whose last edge reference is below its first draws nothing",
     PolygonEdit([](PolygonRecord& r) { r.lastEdgeRef = r.firstEdgeRef - 1; }), 2, 0},
    {"a polygon material beyond the table shades with record 0", PolygonEdit([](PolygonRecord& r) { r.material = 99; }),
     0, 16},
    {"a negative polygon material shades with record 0", PolygonEdit([](PolygonRecord& r) { r.material = -3; }), 0, 16},
    {"an element material beyond the table is taken as record 0",
     ElementEdit([](ElementRecord& r) { r.material = 20000; }), 2, 16},
    {"edge reference INT_MIN is skipped", FirstEdgeRef(INT32_MIN), 2, 16},
    {"an edge reference beyond the element's edges is skipped", FirstEdgeRef(1000), 2, 16},
    {"a negative edge reference beyond the element's edges is skipped", FirstEdgeRef(-1000), 2, 16},
    {"an edge vertex outside the element leaves that edge out", [] {
         // No helper covers edges, so this lambda builds the edits and is called on the spot,
         // leaving its result in the table.
         HostEdits e;
         e.edge = [](int edge, EdgeRecord& r) { if (edge == 5) r.beginVertex = 999; };
         return e;
     }(), 2, 16},
    {"a NaN column leaves the vertex's edges out", FirstVertex([](Point3D& p) { p.x = kNaN; }), 2, 0},
    {"an infinite row leaves the vertex's edges out", FirstVertex([](Point3D& p) { p.y = -kInfinity; }), 2, 0},
    {"an infinite depth leaves the vertex's edges out", FirstVertex([](Point3D& p) { p.z = kInfinity; }), 2, 0},
};

class HostileHost : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileHost, ChecksNumbersAndStillRenders) {
    const HostileCase& c = GetParam();
    TopView view(12, 8);
    // Smoothing is on here and on the square itself, so the altered numbers also reach the work on
    // vertex normals, and the check of normal.z below covers its result.
    view.scene.settings.smooth = true;
    view.AddFloor();
    view.AddRectangle(2, 2, 6, 6, 0, view.AddMaterial(0.5));  // the bottom edge comes first
    // back() is the rectangle just added, so this line has to stay directly after AddRectangle.
    view.scene.bodies.back().smooth = true;
    // Counted once the scene is built and before the render, so any difference afterwards is a
    // block the render did not give back.
    int blocks = bmManager::LiveBlockCount();
    TopViewRender r = RenderTopView(view, [&](PatchedHost& h) { h.Edit(c.edits); });
    // EXPECT rather than ASSERT, so that a failed render still has its blocks and its shading
    // calls checked.
    EXPECT_EQ(0, r.result) << c.name;
    EXPECT_EQ(blocks, bmManager::LiveBlockCount()) << c.name;
    int shaded = 0;
    for (const ShadeCall& call : r.calls)
        if (call.material == c.material) {
            ++shaded;
            EXPECT_NEAR(1.0, call.normal.z, 1e-9) << c.name;
        }
    EXPECT_EQ(c.shaded, shaded) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileHost, ::testing::ValuesIn(kHostileCases));

}  // namespace
