// The light model: its arithmetic at the edges, analytic pixels of a floor under each kind of
// light, one frame for lighting under the three views, transparency over transparency with
// shadows, fog, host values that are not numbers, and polygons hidden whole behind the depths.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include "JobStats.h"
#include "LightModel.h"
#include "RenderJob.h"
#include "ShadedScenes.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

Surface Matte() {
    Surface s{};
    for (int c = 0; c < 3; ++c) s.colour[c] = s.ambient[c] = 0.5, s.specularColour[c] = 1;
    s.diffuse = 1, s.specular = 1, s.shininess = 10, s.highlights = true;
    return s;
}

LightSource Source(int type, Point3D position, Point3D axis = {0, 0, -1}) {
    LightSource l;
    l.usable = true, l.type = type;
    l.colour[0] = l.colour[1] = l.colour[2] = 1;
    l.position = position, l.axis = axis;
    l.maxDistance = 1e9;
    return l;
}

double Red(const std::function<void(LightSource&, Surface&)>& edit, Point3D P = {0, 0, 0}, Point3D N = {0, 0, 1}) {
    LightSource l = Source(kLightOmni, {0, 0, 4});
    Surface s = Matte();
    if (edit) edit(l, s);
    double acc[3] = {0, 0, 0};
    LightTerm(l, s, P, N, Point3D{0, 0, -1}, true, acc);
    return acc[0];
}

// ---------------------------------------------------------------------------------------------
// Edges of the arithmetic.

TEST(LightModel, EdgeCases) {
    const double cos30 = std::cos(30 * M_PI / 180), cos45 = std::cos(45 * M_PI / 180);
    struct Case {
        const char* name;
        std::function<void(LightSource&, Surface&)> edit;
        Point3D P, N;
        double red;  // < 0: any positive value
    } cases[] = {
        {"a lit floor", nullptr, {0, 0, 0}, {0, 0, 1}, 0.5 + 1 * std::pow(1.0, 10)},
        {"facing away: neither diffuse nor highlight", nullptr, {0, 0, 0}, {0, 0, -1}, 0},
        {"grazing (N . L = 0) gives nothing", [](LightSource& l, Surface&) { l.position = {4, 0, 0}; }, {0, 0, 0}, {0, 0, 1}, 0},
        {"light on the point: no direction, no division", [](LightSource& l, Surface&) { l.position = {0, 0, 0}; },
         {0, 0, 0}, {0, 0, 1}, 0},
        {"beyond the maximum distance", [](LightSource& l, Surface&) { l.maxDistance = 3.9; }, {0, 0, 0}, {0, 0, 1}, 0},
        {"nearer than the minimum distance", [](LightSource& l, Surface&) { l.minDistance = 4.1; }, {0, 0, 0}, {0, 0, 1}, 0},
        {"spot at q = cos outer, inner cone narrower: 0",
         [=](LightSource& l, Surface&) {
             l.type = kLightSpot;
             l.position = {4, 0, 4};  // straight down, the point 45 degrees off its axis
             l.cosOuter = Dot(Unit(Minus(Point3D{0, 0, 0}, l.position)), l.axis);
             l.cosInner = cos30, l.exponent = 1;
         },
         {0, 0, 0}, {0, 0, 1}, 0},
        {"spot exponent on q <= 0 gives 0, no power of a negative",
         [](LightSource& l, Surface&) {
             l.type = kLightSpot;
             l.axis = {0, 0, 1};  // points away: q = -1
             l.cosOuter = -1, l.cosInner = -1, l.exponent = 1.5;
         },
         {0, 0, 0}, {0, 0, 1}, 0},
        {"directed light behind its axis", [](LightSource& l, Surface&) { l.type = kLightLine, l.axis = {0, 0, 1}; },
         {0, 0, 0}, {0, 0, 1}, 0},
        {"line light outside its radius", [](LightSource& l, Surface&) { l.type = kLightLine, l.radius = 1, l.position = {2, 0, 4}; },
         {0, 0, 0}, {0, 0, 1}, 0},
        {"shininess 0: no highlight", [](LightSource&, Surface& s) { s.shininess = 0, s.highlights = false; }, {0, 0, 0},
         {0, 0, 1}, 0.5},
        {"NaN light colour: black", [](LightSource& l, Surface&) { l.colour[0] = l.colour[1] = kNaN; }, {0, 0, 0}, {0, 0, 1}, 0},
        {"NaN attenuation: black", [](LightSource& l, Surface&) { l.attenuation = static_cast<float>(kNaN); }, {0, 0, 0},
         {0, 0, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double red = Red(c.edit, c.P, c.N);
        EXPECT_FALSE(std::isnan(red));
        EXPECT_NEAR(red, c.red, 1e-12);
    }
    EXPECT_GT(Red([=](LightSource& l, Surface&) {
                  l.type = kLightSpot;
                  l.position = {4, 0, 4};
                  l.cosOuter = cos45 - 0.01, l.cosInner = cos30, l.exponent = 1;
              }),
              0)
        << "just inside the outer cone the same spot lights the point";
}

// Specular skips pow where the highlight can't change the sum: over a fixed seed, the same
// bits as always adding r^shininess * specular * specularColour * colour (whole shininess by
// squaring, any other by pow), for sums from 0 to about 10 of either sign, shininess below and
// above the squaring's reach, and r from nothing to 1. The trials must reach the skip often,
// and highlights that do count too.
TEST(LightModel, HighlightsEqualThePlainSumBitForBit) {
    std::mt19937 random(20261218);
    std::uniform_real_distribution<double> unit(0, 1);
    const double shininess[] = {0.5, 2.5, 3, 10.25, 32, 50.5, 64, 100.75, 127.5};
    int vanished = 0, counted = 0;
    for (int trial = 0; trial < 200000; ++trial) {
        Surface s = Matte();
        s.shininess = shininess[trial % 9];
        s.specular = trial % 50 == 0 ? 0 : unit(random);
        double colour[3], acc[3], plain[3], before[3];
        for (int c = 0; c < 3; ++c) {
            s.specularColour[c] = 1.2 * unit(random);
            colour[c] = 1.2 * unit(random);
            const double sum = trial % 40 == 0 ? 0 : std::pow(10.0, -12 + 13 * unit(random));
            acc[c] = plain[c] = before[c] = trial % 7 == 0 ? -sum : sum;
        }
        const double r = trial % 3 == 0 ? unit(random) : std::pow(unit(random), 0.25);
        const bool whole = s.shininess == std::floor(s.shininess);
        const double f = (whole ? WholePower(r, static_cast<int>(s.shininess)) : std::pow(r, s.shininess)) * s.specular;
        for (int c = 0; c < 3; ++c)
            if (r > 0.00001) plain[c] += s.specularColour[c] * colour[c] * f;
        Specular(s, Point3D{0, 0, -r}, Point3D{0, 0, 1}, colour, acc);
        ASSERT_EQ(std::memcmp(acc, plain, sizeof acc), 0)
            << "trial " << trial << ", r " << r << ", shininess " << s.shininess << ", sum " << acc[0];
        if (r > 0.00001 && f > 0) ++(std::memcmp(before, plain, sizeof plain) == 0 ? vanished : counted);
    }
    EXPECT_GT(vanished, 10000);
    EXPECT_GT(counted, 20000);
}

// Whole powers by squaring stay within 2n units in the last place of pow (each squaring
// doubles the error of the one before), and are exact where every product is (powers of two,
// 1, 0).
TEST(LightModel, WholePowersMatchPow) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int n = 1; n <= kMostWholeShininess; n += n < 64 ? 1 : 37) {
        for (int trial = 0; trial < 200; ++trial) {
            const double r = unit(random), expected = std::pow(r, n);
            ASSERT_NEAR(WholePower(r, n), expected, expected * 2 * n * 0x1p-52 + 1e-300)
                << r << "^" << n;
        }
        EXPECT_EQ(WholePower(0.5, n), std::ldexp(1.0, -n));
        EXPECT_EQ(WholePower(1, n), 1.0);
        EXPECT_EQ(WholePower(0, n), 0.0);
    }
}

// ---------------------------------------------------------------------------------------------
// Analytic pixels: a floor of colour (0.8, 0.6, 0.4) under one light, seen from above.

struct LightCase {
    const char* name;
    host::SceneLight light;
    bool spotExponent = true;
    double shininess = 0;      // > 0 with specular on: highlights
};

host::SceneLight MakeLight(int16_t type, host::Vec3 position) {
    host::SceneLight l;
    l.typeCode = type;
    l.position = position;
    l.axis = {0, 0, -1};
    l.colour = {1, 0.9, 0.7};
    return l;
}

// The light's value at floor point P per channel, from the formulas of the light model.
double Expected(const LightCase& c, host::Vec3 P, int channel) {
    const host::SceneLight& l = c.light;
    const double surface[3] = {0.8, 0.6, 0.4}, colour[3] = {l.colour.x, l.colour.y, l.colour.z};
    host::Vec3 v = P - l.position, lightPoint = l.position;
    double intensity = 1;
    const int type = l.typeCode / 100 * 100;
    const double a = host::Dot(v, l.axis);
    if ((type == 9200 || type == 9300) && a < 0) return 0;
    if (l.radius > 0) {
        host::Vec3 w = v - l.axis * a;
        double r = host::Length(w);
        if (r > l.radius) {
            if (type == 9200) return 0;
            w = w * (l.radius / r);
        }
        if (type == 9200 && l.exponent > 0.00001) intensity = std::min(1.0, (1 / l.exponent + 1) * (1 - r / l.radius));
        lightPoint = lightPoint + w;
    }
    v = P - lightPoint;
    const double dist = host::Length(v);
    if (dist < l.minDistance || dist > l.maxDistance) return 0;
    host::Vec3 L = v * (1 / dist);
    intensity /= (dist - l.minDistance) * l.attenuation + 1;
    if (type == 9300) {
        double q = host::Dot(L, l.axis);
        if (q < l.cosOuter) return 0;
        if (c.spotExponent && std::fabs(l.exponent) > 0.00001) {
            double g = std::pow(q, l.exponent);
            if (q < l.cosInner) g *= (q - l.cosOuter) / (l.cosInner - l.cosOuter);
            intensity *= g;
        }
    }
    const double d = -L.z;  // N = (0, 0, 1)
    if (d <= 0) return 0;
    double value = surface[channel] * colour[channel] * intensity * d;
    if (c.shininess > 0) value += colour[channel] * intensity * std::pow(d, c.shininess) * 0.5;  // R . V = -d from above
    return value;
}

Rendered RenderLightCase(const LightCase& c, int size) {
    host::Scene s = FloorScene(size, size);
    s.lights.push_back(c.light);
    s.settings.spotExponent = c.spotExponent;
    if (c.shininess > 0) {
        s.settings.specular = true;
        s.materials[0].specular = 0.5;
        s.materials[0].shininess = c.shininess;
    }
    return RenderInProcess(s);
}

std::vector<LightCase> AnalyticCases() {
    auto spot = MakeLight(9300, {0.5, 0.5, 6});
    spot.cosInner = static_cast<float>(std::cos(15 * M_PI / 180));
    spot.cosOuter = static_cast<float>(std::cos(40 * M_PI / 180));
    spot.exponent = 2;
    auto line = MakeLight(9200, {0.5, 0.5, 5});
    line.radius = 6, line.exponent = 1;
    std::vector<LightCase> cases = {
        {"point light", MakeLight(9100, {0.5, 0.5, 6})},
        {"point light, attenuation", MakeLight(9100, {0.5, 0.5, 6})},
        {"point light, distance range", MakeLight(9100, {0.5, 0.5, 6})},
        {"spot light, cone and exponent", spot},
        {"spot light, exponent switched off", spot, false},
        {"line light within its radius", line},
        {"camera light outside perspective shines as a point", MakeLight(9600, {-2.5, 1.5, 5})},
        {"point light with highlights", MakeLight(9100, {0.5, 0.5, 6}), true, 8},
    };
    cases[1].light.attenuation = 0.2f;
    cases[2].light.minDistance = 6.5f, cases[2].light.maxDistance = 9;
    return cases;
}

TEST(AnalyticPixels, FloorUnderEachKindOfLight) {
    const int size = 24;
    const host::Scene geometry = FloorScene(size, size);
    for (const LightCase& c : AnalyticCases()) {
        SCOPED_TRACE(c.name);
        Rendered r = RenderLightCase(c, size);
        ASSERT_EQ(r.result, 0);
        int lit = 0;
        for (int i = 0; i < size; ++i)
            for (int j = 0; j < size; ++j)
                for (int ch = 0; ch < 3; ++ch) {
                    double e = Expected(c, SampleAt(geometry, j, i), ch);
                    lit += e > 0.02;
                    ASSERT_NEAR(r.At(j, i, ch), std::trunc(255 * std::min(1.0, e)), 1.0) << j << "," << i << " ch " << ch;
                }
        EXPECT_GT(lit, 30) << "the light reaches the floor";
    }
}

// Each parameter changes the pixels where its formula changes the value, and no others.
TEST(AnalyticPixels, EachParameterChangesExactlyItsPixels) {
    const int size = 24;
    const host::Scene geometry = FloorScene(size, size);
    std::vector<LightCase> all = AnalyticCases();
    const LightCase& base = all[0];
    const LightCase* variations[] = {&all[1], &all[2]};
    LightCase spotBase = all[3];
    spotBase.light.cosOuter = -1, spotBase.light.cosInner = -1;
    spotBase.spotExponent = false;  // a spot with neither cone nor exponent
    LightCase cone = spotBase;
    cone.light.cosInner = all[3].light.cosInner, cone.light.cosOuter = all[3].light.cosOuter;
    LightCase exponent = spotBase;
    exponent.spotExponent = true;
    exponent.light.exponent = 3;
    struct Pair {
        const LightCase *from, *to;
        bool local;  // leaves some pixels as they were
    } pairs[] = {{&base, variations[0], false}, {&base, variations[1], true}, {&spotBase, &cone, true},
                 {&spotBase, &exponent, false}};
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.to->name);
        Rendered a = RenderLightCase(*p.from, size), b = RenderLightCase(*p.to, size);
        int changed = 0, kept = 0;
        for (int i = 0; i < size; ++i)
            for (int j = 0; j < size; ++j) {
                double diff = 0;
                for (int ch = 0; ch < 3; ++ch)
                    diff = std::max(diff, std::fabs(Expected(*p.from, SampleAt(geometry, j, i), ch) -
                                                    Expected(*p.to, SampleAt(geometry, j, i), ch)));
                bool differs = a.At(j, i, 0) != b.At(j, i, 0) || a.At(j, i, 1) != b.At(j, i, 1) || a.At(j, i, 2) != b.At(j, i, 2);
                if (diff == 0) {
                    EXPECT_FALSE(differs) << j << "," << i;
                    ++kept;
                }
                if (diff > 2.0 / 255) {
                    EXPECT_TRUE(differs) << j << "," << i;
                    ++changed;
                }
            }
        EXPECT_GT(changed, 0);
        if (p.local) {
            EXPECT_GT(kept, 0);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// One frame for lighting under the three kinds of view.

host::Scene SphereScene(host::ViewKind kind, host::Vec3 eye) {
    host::Scene s = FloorScene(160, 120);
    s.bodies.clear();
    s.settings.smooth = true;
    host::SceneBody ball = host::MakeSphere({0, 0, 0}, 2, 48);
    ball.smooth = true;
    s.bodies.push_back(ball);
    s.lights.push_back(MakeLight(9100, {6, -8, 5}));
    s.camera.kind = kind;
    s.camera.eye = eye;
    s.camera.target = {0, 0, 0};
    s.camera.up = {0, 0, 1};
    s.camera.windowWidth = 8;
    s.camera.fieldOfView = 40;
    return s;
}

// Centroid of the pixels within 3/255 of the brightest red.
void Brightest(const Rendered& r, double& x, double& y) {
    int best = 0;
    for (int i = 0; i < r.height; ++i)
        for (int j = 0; j < r.width; ++j) best = std::max<int>(best, r.At(j, i, 0));
    double sx = 0, sy = 0, n = 0;
    for (int i = 0; i < r.height; ++i)
        for (int j = 0; j < r.width; ++j)
            if (r.At(j, i, 0) + 3 >= best) sx += j, sy += i, ++n;
    x = sx / n, y = sy / n;
}

// One view of a frame test: its kind, the eye, and whether it is rendered as a strip.
struct ViewCase {
    const char* name;
    host::ViewKind kind;
    host::Vec3 eye;
    bool strip;
};

TEST(OneFrame, SpheresBrightestPointFacesItsLight) {
    const host::Vec3 facing = host::Normalised(host::Vec3{6, -8, 5}) * 2;  // the sphere's point towards the light
    const ViewCase cases[] = {
        {"parallel view", host::ViewKind::Parallel, {3, -12, 4}, false},
        {"perspective, eye at the front", host::ViewKind::Perspective, {3, -12, 4}, false},
        {"perspective, eye at the side", host::ViewKind::Perspective, {11, -3, 2}, false},
        {"strip round an eye", host::ViewKind::Panorama, {4, -9, 1}, true},
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.name);
        host::Scene s = SphereScene(c.kind, c.eye);
        if (c.strip) s.width = 480, s.height = 120;
        Rendered r = RenderInProcess(s, c.strip);
        ASSERT_EQ(r.result, 0);
        double x, y;
        Brightest(r, x, y);
        int column, row;
        ASSERT_TRUE(PixelOf(s, facing, c.strip, column, row));
        EXPECT_NEAR(x, column, 3) << "brightest at " << x << "," << y << ", facing point at " << column << "," << row;
        EXPECT_NEAR(y, row, 3) << "brightest at " << x << "," << y << ", facing point at " << column << "," << row;
    }
}

TEST(OneFrame, SameFloorAndLightSameColourInEveryView) {
    host::Scene base = FloorScene(160, 120);
    base.bodies[0].vertices = {{-6, -2, 0}, {6, -2, 0}, {6, 8, 0}, {-6, 8, 0}};  // clear of the strip's axis
    base.lights.push_back(MakeLight(9100, {1, 2, 4}));
    base.lights[0].attenuation = 0.1f;
    const ViewCase views[] = {
        {"parallel", host::ViewKind::Parallel, {0, -10, 12}, false},
        {"perspective", host::ViewKind::Perspective, {0, -10, 12}, false},
        {"strip", host::ViewKind::Panorama, {0, -6, 3}, true},
    };
    const host::Vec3 points[] = {{1, 2, 0}, {3, 0, 0}, {-1, 3, 0}};
    for (const host::Vec3& p : points) {
        int reference[3] = {-1, -1, -1};
        for (const ViewCase& v : views) {
            SCOPED_TRACE(std::string(v.name) + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
            host::Scene s = base;
            s.camera.kind = v.kind;
            s.camera.eye = v.eye;
            s.camera.target = {0, 1, 0};
            s.camera.up = {0, 0, 1};
            s.camera.windowWidth = 12;
            if (v.strip) s.width = 480, s.height = 160;
            Rendered r = RenderInProcess(s, v.strip);
            ASSERT_EQ(r.result, 0);
            int column, row;
            ASSERT_TRUE(PixelOf(s, p, v.strip, column, row));
            for (int ch = 0; ch < 3; ++ch) {
                if (reference[ch] < 0) reference[ch] = r.At(column, row, ch);
                EXPECT_NEAR(r.At(column, row, ch), reference[ch], 4) << "channel " << ch;
            }
        }
        EXPECT_GT(reference[0], 40) << "the point is lit";
    }
}

// The sun and the camera light (a quarter of the sun's colour, along the view ray) on the
// floor, against their formulas in model coordinates, under the three kinds of view.
TEST(OneFrame, SunAndCameraLightInEveryView) {
    host::Scene base = FloorScene(160, 120);
    base.bodies[0].vertices = {{-6, -2, 0}, {6, -2, 0}, {6, 8, 0}, {-6, 8, 0}};
    base.settings.sun = true;
    base.settings.lights = false;
    base.sunColour = {0.8, 0.8, 0.8};
    base.sunDirection = host::Normalised({0.3, -0.2, -0.9});
    const ViewCase views[] = {
        {"parallel", host::ViewKind::Parallel, {0, -10, 12}, false},
        {"perspective", host::ViewKind::Perspective, {0, -10, 12}, false},
        {"perspective from the side", host::ViewKind::Perspective, {12, 1, 5}, false},
        {"strip", host::ViewKind::Panorama, {0, -6, 3}, true},
    };
    const host::Vec3 target{0, 1, 0};
    const double surface[3] = {0.8, 0.6, 0.4};
    for (const ViewCase& v : views) {
        SCOPED_TRACE(v.name);
        host::Scene s = base;
        s.camera.kind = v.kind;
        s.camera.eye = v.eye;
        s.camera.target = target;
        s.camera.up = {0, 0, 1};
        s.camera.windowWidth = 12;
        if (v.strip) s.width = 480, s.height = 160;
        Rendered r = RenderInProcess(s, v.strip);
        ASSERT_EQ(r.result, 0);
        for (host::Vec3 p : {host::Vec3{1, 2, 0}, host::Vec3{3, 0, 0}, host::Vec3{-2, 4, 0}}) {
            int column, row;
            ASSERT_TRUE(PixelOf(s, p, v.strip, column, row));
            const host::Vec3 V = host::Normalised(v.kind == host::ViewKind::Parallel ? target - v.eye : p - v.eye);
            const double sun = -base.sunDirection.z, camera = std::max(0.0, -V.z);
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_NEAR(r.At(column, row, ch), std::trunc(255 * surface[ch] * (0.8 * sun + 0.2 * camera)), 3)
                    << "at " << p.x << "," << p.y << " channel " << ch;
        }
    }
}

// One face seen head on in perspective, flat and smooth (a smooth face takes the packed path),
// worked out by hand: ambient 0.2, the sun at -N.L = 0.56 and the camera light (a quarter of
// the sun's colour along the view ray, here -N.V = 1 at the centre) give 0.2 + 0.56 + 0.25
// times the surface colour. Without the camera light it would be 0.76 times: a frame that
// leaves it out is darker by a quarter of the surface colour wherever a surface faces the eye.
TEST(OneFrame, FaceSeenHeadOnTakesAmbientSunAndCameraLight) {
    host::Scene s = FloorScene(64, 48);
    s.camera.kind = host::ViewKind::Perspective;
    s.camera.eye = {0, -10, 0};
    s.camera.target = {0, 0, 0};
    s.camera.up = {0, 0, 1};
    s.bodies[0].vertices = {{-3, 0, -3}, {3, 0, -3}, {3, 0, 3}, {-3, 0, 3}};  // normal (0, -1, 0)
    s.settings.sun = s.settings.smooth = true;
    s.settings.lights = false;
    s.sunColour = {1, 1, 1};
    s.ambient = {0.2, 0.2, 0.2};
    s.sunDirection = host::Normalised({0, 0.56, -std::sqrt(1 - 0.56 * 0.56)});
    const double surface[3] = {0.8, 0.6, 0.4}, light = 0.2 + 0.56 + 0.25;
    for (bool smooth : {false, true}) {
        SCOPED_TRACE(smooth ? "smooth" : "flat");
        s.bodies[0].smooth = smooth;
        Rendered r = RenderInProcess(s);
        ASSERT_EQ(r.result, 0);
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_NEAR(r.At(32, 24, ch), std::trunc(255 * surface[ch] * light), 1) << "channel " << ch;
    }
}

// The camera-attached light sits at the eye and points along the view: whichever eye, the
// rays it lights are those within its cone about the middle of the image, so the lit pixels
// form a disc round the image's centre.
TEST(OneFrame, CameraLightFollowsTheEye) {
    for (host::Vec3 eye : {host::Vec3{0, -10, 8}, host::Vec3{7, 4, 6}}) {
        SCOPED_TRACE(std::to_string(eye.x) + "," + std::to_string(eye.y));
        host::Scene s = FloorScene(80, 60);
        s.camera.kind = host::ViewKind::Perspective;
        s.camera.eye = eye;
        s.camera.target = {1, 1, 0};
        s.camera.up = {0, 0, 1};
        host::SceneLight l = MakeLight(9600, {0, 0, 0});
        l.cosInner = static_cast<float>(std::cos(4 * M_PI / 180));
        l.cosOuter = static_cast<float>(std::cos(8 * M_PI / 180));
        s.lights.push_back(l);
        Rendered r = RenderInProcess(s);
        ASSERT_EQ(r.result, 0);
        double sx = 0, sy = 0, n = 0;
        for (int i = 0; i < r.height; ++i)
            for (int j = 0; j < r.width; ++j)
                if (r.At(j, i, 0) > 0) sx += j, sy += i, ++n;
        ASSERT_GT(n, 20);
        EXPECT_NEAR(sx / n, 39.5, 1);
        EXPECT_NEAR(sy / n, 29.5, 1);
        EXPECT_EQ(r.At(2, 2, 0), 0) << "outside the cone";
    }
}

// Engine textures: the texel's colour replaces the surface's; a repeat of no length lays no
// texture on. A host shader that tilts the normal changes the shading from place to place.
TEST(Textures, EngineTextureAndHostShader) {
    host::Scene s = FloorScene(24, 24);
    s.settings.textures = true;
    s.settings.lights = false;
    s.ambient = {1, 1, 1};
    host::SceneTexture checker;
    checker.procedural = "checker";
    checker.pixelSize = 16;
    checker.repeatWidth = checker.repeatHeight = 16;  // eight squares of two units
    s.textures.push_back(checker);
    s.bodies[0].texture = 1;
    Rendered textured = RenderInProcess(s);
    ASSERT_EQ(textured.result, 0);
    int flips = 0;
    for (int j = 1; j + 2 < 24; j += 2) {  // samples in the middle of the squares (odd model x)
        const bool light = textured.At(j, 11, 0) > 150, next = textured.At(j + 2, 11, 0) > 150;
        EXPECT_TRUE(textured.At(j, 11, 0) > 150 || textured.At(j, 11, 0) < 80) << "a texel's colour at " << j;
        flips += light != next;
    }
    EXPECT_GE(flips, 9) << "the squares alternate";

    s.textures[0].repeatWidth = 0;
    Rendered none = RenderInProcess(s);
    ASSERT_EQ(none.result, 0);
    for (size_t i = 0; i < none.rgb.size(); i += 3)
        EXPECT_EQ(none.rgb[i], static_cast<int>(255 * 0.8f)) << "the material's own colour, pixel " << i / 3;

    s.bodies[0].texture = 0;  // the material's shader instead: ripples under a light
    s.settings.lights = true;
    s.ambient = {0, 0, 0};
    s.lights.push_back(MakeLight(9100, {0.5, 0.5, 30}));
    Rendered flat = RenderInProcess(s);
    s.materials[0].texture = 1;
    s.materials[0].shader = 2;
    Rendered rippled = RenderInProcess(s);
    ASSERT_EQ(rippled.result, 0);
    int differ = 0;
    for (size_t i = 0; i < flat.rgb.size(); i += 3) differ += flat.rgb[i] != rippled.rgb[i];
    EXPECT_GT(differ, 100);
}

// ---------------------------------------------------------------------------------------------
// Transparency over transparency, with the sun's shadow.

TEST(Transparency, PanesComposeInDepthOrderAndKeepTheShadowBehind) {
    // A floor (reflectance 0.8, 0.6, 0.4) under an oblique sun, a blocker casting its shadow
    // on it, and two panes above it; lit by ambient 0.2 and the sun. Columns 7, 9 and 12 of
    // row 4: shadow on both panes and the floor, on the floor only, nowhere.
    host::Scene s = FloorScene(20, 10);
    s.settings.transparency = s.settings.shadows = s.settings.shadowPass = s.settings.sun = true;
    s.settings.lights = false;
    s.ambient = {0.2, 0.2, 0.2};
    s.sunDirection = host::Normalised({1, 0, -1});
    s.sunColour = {0.6, 0.6, 0.6};  // the camera light is a quarter of it, from straight above
    auto at = [&](double X, double Y, double z) { return host::Vec3{X - 10, 5 - Y, z}; };
    host::SceneBody blocker = host::MakeBox(at(1, 7, 4), at(4.5, 1, 5));
    s.materials.push_back(s.materials[0]);
    s.bodies.push_back(blocker);
    const double paneColour[2][3] = {{0.9, 0.2, 0.2}, {0.2, 0.3, 0.9}};
    const double t[2] = {0.6, 0.4};
    for (int k = 0; k < 2; ++k) {  // pane 0 at z = 2 (nearer), pane 1 at z = 1
        host::SceneMaterial m;
        m.colour = m.ambient = {paneColour[k][0], paneColour[k][1], paneColour[k][2]};
        m.transparency = t[k];
        s.materials.push_back(m);
        host::SceneBody pane;
        pane.vertices = {at(6, 9, 2.0 - k), at(16, 9, 2.0 - k), at(16, -1, 2.0 - k), at(6, -1, 2.0 - k)};
        pane.faces = {{0, 1, 2, 3}};
        pane.closed = false;
        pane.material = 3 + k;
        s.bodies.push_back(pane);
    }
    const double sunD = std::sqrt(0.5) * 0.6, cameraD = 0.15;
    auto shaded = [&](const double reflectance[3], bool shadowed, int c) {
        return reflectance[c] * (0.2 + cameraD + (shadowed ? 0 : sunD));
    };
    const double floor[3] = {0.8, 0.6, 0.4};
    struct Column {
        int j;
        bool paneShadow[2], floorShadow;
    } columns[] = {{7, {true, true}, true}, {9, {false, false}, true}, {12, {false, false}, false}};
    for (bool nearerFirst : {true, false}) {
        SCOPED_TRACE(nearerFirst ? "nearer pane listed first" : "farther pane listed first");
        host::Scene order = s;
        if (!nearerFirst) std::swap(order.bodies[2], order.bodies[3]);
        Rendered r = RenderInProcess(order);
        ASSERT_EQ(r.result, 0);
        for (const Column& col : columns)
            for (int c = 0; c < 3; ++c) {
                double behind = shaded(floor, col.floorShadow, c);
                for (int k = 1; k >= 0; --k)  // farthest first
                    behind = (1 - t[k]) * shaded(paneColour[k], col.paneShadow[k], c) + t[k] * behind;
                EXPECT_NEAR(r.At(col.j, 4, c), std::trunc(255 * behind), 1.0) << "column " << col.j << " channel " << c;
            }
    }
}

// ---------------------------------------------------------------------------------------------
// Fog and values that are not numbers.

TEST(Fog, DensityZeroAndPointsNearerThanTheNearDistanceKeepTheirColour) {
    host::Scene s = FloorScene(32, 24);
    s.bodies[0].vertices = {{-8, -8, 0}, {8, -8, 0}, {8, 30, 0}, {-8, 30, 0}};
    s.camera.kind = host::ViewKind::Perspective;  // the floor recedes: its distance grows up the image
    s.camera.eye = {0, -12, 4};
    s.camera.target = {0, 4, 0};
    s.camera.up = {0, 0, 1};
    s.lights.push_back(MakeLight(9100, {0.5, 0.5, 6}));
    s.fogColour = {0.1, 0.9, 0.1};
    Rendered plain = RenderInProcess(s);
    s.settings.fog = true;
    s.settings.fogDensity = 0;
    Rendered densityZero = RenderInProcess(s);
    EXPECT_TRUE(plain.rgb == densityZero.rgb);
    s.settings.fogDensity = 1;
    Rendered fogged = RenderInProcess(s);
    EXPECT_FALSE(plain.rgb == fogged.rgb) << "density 1 fogs the floor";

    // The host's near depth put far behind the floor (its depth is d d / distance): every
    // point lies nearer than it and keeps its colour.
    host::EngineHost h(s);
    h.EditRecords({nullptr, nullptr, nullptr, [](DepthRange& r) { r.nearDepth = r.farDepth = 0.01; }});
    h.BeginImageJob();
    RenderRequest request;
    request.image = h.ImageHandle();
    ASSERT_EQ(RunRenderJob(h.Table(), request, DepthpaintStages()), 0);
    EXPECT_TRUE(h.Image().Rgb() == plain.rgb) << "no negative fog";
}

TEST(NotANumber, HostValuesGiveBlackNeverNaN) {
    host::Scene s = FloorScene(8, 8);
    s.lights.push_back(MakeLight(9100, {0.5, 0.5, 6}));
    Rendered oneLight = RenderInProcess(s);
    s.lights.push_back(MakeLight(9100, {2, 2, 3}));
    s.lights[1].colour = {kNaN, 1, 1};
    Rendered withBroken = RenderInProcess(s);
    EXPECT_TRUE(oneLight.rgb == withBroken.rgb) << "a light of NaN colour adds nothing";

    // A pane whose colour is NaN: black, and its transparency still shows the floor behind.
    s.settings.transparency = true;
    host::SceneMaterial pane;
    pane.colour = pane.ambient = {kNaN, kNaN, kNaN};
    pane.transparency = 0.5;
    s.materials.push_back(pane);
    host::SceneBody glass = FloorScene(8, 8).bodies[0];
    for (host::Vec3& v : glass.vertices) v.z = 1;
    glass.material = 2;
    s.bodies.push_back(glass);
    Rendered r = RenderInProcess(s);
    ASSERT_EQ(r.result, 0);
    for (size_t i = 0; i < r.rgb.size(); ++i) EXPECT_NEAR(r.rgb[i], 0.5 * oneLight.rgb[i], 1.0) << i;
}

// ---------------------------------------------------------------------------------------------
// Polygons and elements hidden whole: skipped after the depth pass, and only those.

TEST(HiddenPolygons, OnlyThoseBehindTheStoredDepthsAreSkipped) {
    // A floor lit by ambient light alone and a green square over columns 3..8, rows 2..5, made
    // of a left and a right half (columns 3..5 and 6..8) a hair below the floor, at its height
    // or a hair above, listed before or after it. Of two surfaces at one depth the later one
    // shows. An element hidden whole is skipped before its polygons are looked at.
    struct Case {
        const char* name;
        double left, right;
        bool squareFirst, leftShows, rightShows;
        int hiddenPolygons, hiddenElements;
    } cases[] = {
        {"below, after the floor", -1e-4, -1e-4, false, false, false, 0, 1},
        {"below, before the floor", -1e-4, -1e-4, true, false, false, 0, 1},
        {"at the floor's height, after it", 0, 0, false, true, true, 0, 0},
        {"at the floor's height, before it", 0, 0, true, false, false, 0, 0},
        {"above, after the floor", 1e-4, 1e-4, false, true, true, 0, 0},
        {"left half below, right half above", -1e-4, 1e-4, false, false, true, 1, 0},
        {"left half above, right half below, before", 1e-4, -1e-4, true, true, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::Scene s = FloorScene(12, 8);
        s.ambient = {1, 1, 1};
        host::SceneMaterial green;
        green.colour = green.ambient = {0.2, 0.9, 0.3};
        s.materials.push_back(green);
        host::SceneBody square;
        square.vertices = {{-3, -2, c.left}, {0, -2, c.left}, {0, 2, c.left}, {-3, 2, c.left},
                           {0, -2, c.right}, {3, -2, c.right}, {3, 2, c.right}, {0, 2, c.right}};
        square.faces = {{0, 1, 2, 3}, {4, 5, 6, 7}};
        square.closed = false;
        square.material = 2;
        s.bodies.insert(c.squareFirst ? s.bodies.begin() : s.bodies.end(), square);
        SetStatsWanted(true);
        Rendered r = RenderInProcess(s);
        SetStatsWanted(false);
        ASSERT_EQ(r.result, 0);
        EXPECT_EQ(LastJobStats().polygonsHidden, c.hiddenPolygons);
        EXPECT_EQ(LastJobStats().elementsHidden, c.hiddenElements);
        EXPECT_EQ(r.At(4, 3, 1), c.leftShows ? 229 : 153);  // 255 x 0.9 or 0.6, truncated
        EXPECT_EQ(r.At(7, 3, 1), c.rightShows ? 229 : 153);
        EXPECT_EQ(r.At(1, 3, 1), 153);
    }
}

}  // namespace
