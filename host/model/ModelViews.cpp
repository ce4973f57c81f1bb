// The named views over a model's bounds (ModelViews.h).
#include "model/ModelViews.h"
#include <algorithm>
#include <cmath>

namespace host {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMargin = 1.08;      // parallel views: the window is this much wider than the model
constexpr double kEyeHeight = 1.6;
// In degrees, across the full width of the image; EyeLevel derives the upward angle from the
// aspect.
constexpr double kEyeFieldOfView = 60;

// `forward` is the direction of sight and needs no unit length, as FitParallel normalises it. `up`
// must not be parallel to it, or their cross product vanishes; that is why "plan", looking down z,
// has y as its up.
struct ParallelView {
    const char* name;
    Vec3 forward, up;
};
const ParallelView kParallelViews[] = {
    {"axo-sw", {1, 1, -1}, {0, 0, 1}}, {"axo-se", {-1, 1, -1}, {0, 0, 1}}, {"axo-ne", {-1, -1, -1}, {0, 0, 1}},
    {"axo-nw", {1, -1, -1}, {0, 0, 1}}, {"south", {0, 1, 0}, {0, 0, 1}},   {"east", {-1, 0, 0}, {0, 0, 1}},
    {"north", {0, -1, 0}, {0, 0, 1}},   {"west", {1, 0, 0}, {0, 0, 1}},    {"plan", {0, 0, -1}, {0, 1, 0}},
};
const char kEyeView[] = "eye";

struct Bounds {
    Vec3 low, high;
};

Vec3 ModelPoint(const SceneBody& b, Vec3 v) { return b.hasTransform ? b.linear.Apply(v) + b.translation : v; }

Bounds ModelBounds(const Scene& scene) {
    // Starts inside out so that the first point sets both ends. Without any vertex low.x stays
    // above high.x, which the test after the loops detects.
    Bounds b{{HUGE_VAL, HUGE_VAL, HUGE_VAL}, {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL}};
    for (const SceneBody& body : scene.bodies)
        for (Vec3 v : body.vertices) {
            const Vec3 p = ModelPoint(body, v);
            b.low = {std::min(b.low.x, p.x), std::min(b.low.y, p.y), std::min(b.low.z, p.z)};
            b.high = {std::max(b.high.x, p.x), std::max(b.high.y, p.y), std::max(b.high.z, p.z)};
        }
    if (!(b.low.x <= b.high.x)) b = {{-0.5, -0.5, 0}, {0.5, 0.5, 1}};  // nothing to see: a unit box
    return b;
}

// Bits 0, 1 and 2 of `i` choose the high end of x, y and z: corner 5 (binary 101) is high x, low
// y, high z.
Vec3 Corner(const Bounds& b, int i) {
    return {i & 1 ? b.high.x : b.low.x, i & 2 ? b.high.y : b.low.y, i & 4 ? b.high.z : b.low.z};
}

// Projects the eight corners on the view's right and up axes and sizes the window to their extent.
// `aspect` is height over width.
SceneCamera FitParallel(const ParallelView& v, const Bounds& b, double aspect) {
    const Vec3 forward = Normalised(v.forward), right = Normalised(Cross(forward, v.up)), up = Cross(right, forward);
    const Vec3 centre = (b.low + b.high) * 0.5;
    double lowR = HUGE_VAL, highR = -HUGE_VAL, lowU = HUGE_VAL, highU = -HUGE_VAL;
    for (int i = 0; i < 8; ++i) {
        const Vec3 d = Corner(b, i) - centre;
        lowR = std::min(lowR, Dot(d, right)), highR = std::max(highR, Dot(d, right));
        lowU = std::min(lowU, Dot(d, up)), highU = std::max(highU, Dot(d, up));
    }
    SceneCamera c;
    c.kind = ViewKind::Parallel;
    c.up = v.up;
    // The window's height is its width times `aspect`, so the upward extent is divided by it. At
    // 640 x 480 a model 10 across and 9 up needs max(10, 9 / 0.75) = 12, with the margin 12.96.
    // The 1e-6 keeps the window from having no width.
    c.windowWidth = std::max({highR - lowR, (highU - lowU) / aspect, 1e-6}) * kMargin;
    c.target = centre + right * ((lowR + highR) / 2) + up * ((lowU + highU) / 2);
    // No corner lies farther from the centre than half the diagonal, so twice the diagonal puts
    // the eye outside the box; the 1 does so for a box of no size.
    c.eye = c.target - forward * (2 * Length(b.high - b.low) + 1);
    return c;
}

// The eye stands south-west of the model, far enough for the sphere round its bounds to fit
// the narrower of the two fields of view.
SceneCamera EyeLevel(const Bounds& b, double aspect) {
    const Vec3 centre = (b.low + b.high) * 0.5;
    const double radius = std::max(Length(b.high - b.low) / 2, 0.5);
    // Dividing by 360 halves the angle and turns it to radians: 60 gives 30 degrees across, and at
    // aspect 0.75 about 23.4 degrees up. The sine, not the tangent, makes the sphere touch the
    // edge of view, here at about 2.5 times the radius.
    const double halfAcross = kEyeFieldOfView * kPi / 360, halfUp = std::atan(std::tan(halfAcross) * aspect);
    const double distance = radius / std::sin(std::min(halfAcross, halfUp));
    SceneCamera c;
    c.kind = ViewKind::Perspective;
    c.fieldOfView = kEyeFieldOfView;
    c.target = centre;
    // The horizontal distance alone is already `distance`, so the difference in height can only
    // take the eye farther away.
    c.eye = {centre.x - distance / std::sqrt(2.0), centre.y - distance / std::sqrt(2.0), b.low.z + kEyeHeight};
    return c;
}

}  // namespace

const std::vector<std::string>& ModelViewNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const ParallelView& v : kParallelViews) n.push_back(v.name);
        n.push_back(kEyeView);
        return n;
    }();
    return names;
}

std::string ModelViewList() {
    std::string list;
    for (const std::string& n : ModelViewNames()) list += (list.empty() ? "" : ", ") + n;
    return list;
}

// The scene's bodies and image size must be set before the call, with a width other than 0. An
// unknown name leaves `camera` as it was.
bool ModelViewCamera(const std::string& name, const Scene& scene, SceneCamera& camera, std::string& error) {
    const Bounds bounds = ModelBounds(scene);
    const double aspect = double(scene.height) / scene.width;
    for (const ParallelView& v : kParallelViews)
        if (name == v.name) {
            camera = FitParallel(v, bounds, aspect);
            return true;
        }
    if (name == kEyeView) {
        camera = EyeLevel(bounds, aspect);
        return true;
    }
    error = "--view " + name + ": takes one of " + ModelViewList();
    return false;
}

}  // namespace host
