/*
 * Checks a scene or panorama against the engine's and the host's limits, and works out the memory
 * figure its band budget needs. The checks return text: an empty string means no fault, and a
 * check stops at the first fault it meets. SceneBeyondEngine goes from the sides to the pixel
 * count to the view window, while PanoramaBeyondEngine ends after the pixel count. ModelSize is
 * the part with state: built from the settings and lights, it then adds up faces body by body.
 */
#include "engine/EngineLimits.h"
#include <cfloat>
#include <cmath>
#include <limits>
#include "files/JsonFile.h"

namespace host {

namespace {

std::string Number(double value) { return JsonNumberText(value); }

// "" when l x `side` sub-pixels fit the engine's 16-bit positions.
std::string SubPixelFault(const char* key, int side, int l) {
    // Widened before multiplying, so a huge side can't overflow int. 4096 pixels at supersampling
    // 8 make 32768, one too many, and the advice is then 32767 / 8 = 4095 pixels.
    if (int64_t(side) * l <= kMaxEngineSubPixels) return "";
    return std::string(key) + ": " + std::to_string(side) + " pixels times supersampling " + std::to_string(l) + " is " +
           std::to_string(int64_t(side) * l) + " sub-pixels, beyond the " + std::to_string(kMaxEngineSubPixels) +
           " the engine can draw; give at most " + std::to_string(kMaxEngineSubPixels / l) + " pixels or a smaller supersampling";
}

// A half-width of the view window as the engine reads it: a float, neither 0 nor infinite.
// (Measured: a window of denormal floats still draws right; one that rounds to 0 fails the job.)
constexpr double kSmallestWindow = std::numeric_limits<float>::denorm_min();
// Compared as doubles, before any rounding to float; NaN fails the comparison and so counts as
// unusable.
bool UsableWindow(double half) { return half >= kSmallestWindow && half <= FLT_MAX; }

// Perspective: the window is d tan(fov / 2) wide, and as high times the image's aspect.
std::string PerspectiveFault(const SceneCamera& c, double d, double aspect) {
    const double tangent = std::tan(c.fieldOfView * M_PI / 360);
    // At 200 x 100 pixels the aspect is 0.5, so narrow is 0.5 and wide 1: the larger half-side is
    // tested for overflow, the smaller for vanishing.
    const double narrow = std::fmin(1, aspect), wide = std::fmax(1, aspect);
    if (d * tangent * wide > FLT_MAX)
        return "camera.eye: " + Number(d) + " from camera.target is farther than the engine can draw (at most " +
               Number(FLT_MAX / (tangent * wide)) + " at this fov and image shape)";
    // The larger side has passed by now, so finite numbers can fail here only by being too small.
    if (!UsableWindow(d * tangent * narrow))
        return "camera.fov: " + Number(c.fieldOfView) + " is below the smallest the engine can draw (" +
               Number(std::atan(kSmallestWindow / (d * narrow)) * 360 / M_PI) + " degrees with the eye " + Number(d) +
               " from the target and this image's shape)";
    return "";
}

std::string CameraFault(const Scene& s) {
    const SceneCamera& c = s.camera;
    // Divided as doubles: in integers 1080 / 1920 would be 0.
    const double d = Length(c.target - c.eye), aspect = double(s.height) / s.width;
    switch (c.kind) {
        case ViewKind::Perspective:
            return PerspectiveFault(c, d, aspect);
        case ViewKind::Parallel:
            if (!UsableWindow(c.windowWidth / 2 * std::fmin(1, aspect)) || !UsableWindow(c.windowWidth / 2 * std::fmax(1, aspect)))
                return "camera.width: " + Number(c.windowWidth) + " is out of the range the engine can draw with this image's shape";
            return "";
        case ViewKind::Panorama:
            // Both the radius and half the circumference must be usable, hence the upper limit of
            // FLT_MAX / pi in the message.
            if (!UsableWindow(d) || !UsableWindow(M_PI * d))
                return "camera: the panorama's radius, " + Number(d) + " from camera.eye to camera.target, is out of the range "
                       "the engine can draw (" + Number(kSmallestWindow) + ".." + Number(FLT_MAX / M_PI) + ")";
            return "";
    }
    return "";
}

}  // namespace

// Takes the count of shadow lights once, so the settings and lights must be complete before this
// runs.
ModelSize::ModelSize(const Scene& s) {
    const SceneSettings& k = s.settings;
    if (k.shadows && k.shadowPass && k.sun) ++m_shadowLights;
    if (k.shadows && k.perLightShadows && k.lights)
        for (const SceneLight& l : s.lights) m_shadowLights += l.castsShadows && l.typeCode != 9600;  // camera lights cast none
}

std::string ModelSize::Add(const SceneBody& body) {
    m_faces += body.faces.size();
    // The sun and two casting lights make 1 + 3 shares, which leaves 500000 faces. The total isn't
    // taken back after a refusal, so later calls refuse too.
    const size_t most = kMaxModelFaces / (1 + m_shadowLights);
    if (m_faces <= most) return "";
    std::string text = "the model has " + std::to_string(m_faces) + " faces with this element, more than the " +
                       std::to_string(most) + " this 32-bit host can hold";
    if (m_shadowLights > 0)
        text += " with the shadows of " + std::to_string(m_shadowLights) + " light" + (m_shadowLights == 1 ? "" : "s") +
                " (" + std::to_string(kMaxModelFaces) + " without shadows)";
    return text + "; give fewer or coarser elements (fewer segments)";
}

std::string SceneBeyondEngine(const Scene& s) {
    const int l = s.settings.supersampling;
    std::string fault = SubPixelFault("image.width", s.width, l);
    if (fault.empty()) fault = SubPixelFault("image.height", s.height, l);
    // 8192 x 8192 is exactly the limit and passes; supersampling plays no part in this count.
    if (fault.empty() && int64_t(s.width) * s.height > kMaxImagePixels)
        fault = "image: " + std::to_string(s.width) + " x " + std::to_string(s.height) + " is " +
                std::to_string(int64_t(s.width) * s.height) + " pixels, more than the " + std::to_string(kMaxImagePixels) +
                " this 32-bit host can hold and write";
    return fault.empty() ? CameraFault(s) : fault;
}

std::string PanoramaBeyondEngine(int width, int height, int l) {
    std::string fault = SubPixelFault("width", width, l);
    if (fault.empty()) fault = SubPixelFault("height", height, l);
    if (!fault.empty() || int64_t(width) * height <= kMaxImagePixels) return fault;
    return std::to_string(width) + " x " + std::to_string(height) + " is " + std::to_string(int64_t(width) * height) +
           " pixels, more than the " + std::to_string(kMaxImagePixels) + " this 32-bit host can hold and write";
}

uint64_t SmallestEngineMemory(const Scene& s) {
    const SceneSettings& k = s.settings;
    const bool fragmentStore = k.transparency || k.textures;
    const bool shadowPass = k.shadows && k.shadowPass, perLight = k.shadows && k.perLightShadows;
    const uint64_t lights = k.lights ? s.lights.size() : 0;
    // The per-light part comes in whole bytes: 1 for up to 7 lights, 2 for 8 to 15.
    const uint64_t bytesPerSubPixel = 20 + (shadowPass || perLight ? 4 : 0) + (perLight ? lights / 8 + 1 : 0) +
                                      (fragmentStore ? 4 : 0);
    const uint64_t l = uint64_t(k.supersampling);
    const uint64_t side = s.camera.kind == ViewKind::Panorama ? s.height : s.width;  // the strip lies on its side
    // Supersampling counts twice, across the row and down it. 1920 pixels at supersampling 2 and
    // 20 bytes give 153600 bytes, so 614400 of memory; with the fragment store, 24 bytes and the
    // doubling make it 1474560.
    const uint64_t row = side * l * bytesPerSubPixel * l;
    const uint64_t budget = fragmentStore ? 2 * row : row;  // the store halves the budget
    // The largest real answer is 4 x 512 MiB = 2 GiB, so UINT64_MAX can't be mistaken for one.
    if (budget > kEngineBudgetCap) return UINT64_MAX;
    return 4 * budget;
}

}  // namespace host
