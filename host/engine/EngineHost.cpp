// The engine host: its image, its jobs, textures on demand and the engine's reports.
#include <windows.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include "engine/EngineHost.h"
#include "engine/EngineTextures.h"

namespace host {

namespace {

// Head of a chain of living hosts linked through m_previous. While it is null the table's
// functions answer kNoRecord.
EngineHost* g_current = nullptr;

uint8_t Byte(double c) {
    double v = std::round(c * 255);
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

void Put(float* out, Vec3 v) {
    out[0] = static_cast<float>(v.x), out[1] = static_cast<float>(v.y), out[2] = static_cast<float>(v.z);
}

// `number` is the material's number counted from 1, as Material() takes it, not its index in the
// scene.
MaterialRecord MakeMaterial(const SceneMaterial& m, int number) {
    MaterialRecord r{};
    r.flags = (m.transparency > 0 ? kMaterialTransparent : 0) | (m.emissive ? kMaterialEmissive : 0) |
              (m.unlit ? kMaterialUnlit : 0);
    Put(r.surfaceColour, m.colour);
    Put(r.ambientReflectance, m.ambient);
    r.diffuse = static_cast<float>(m.diffuse);
    r.specular = static_cast<float>(m.specular);
    r.transparency = static_cast<float>(m.transparency);
    r.shininess = static_cast<float>(m.shininess);
    r.transparencyFalloff = static_cast<float>(m.falloff);
    Put(r.specularColour, m.specularColour);
    Put(r.emissionColour, m.emission);
    r.texture = m.texture;
    // A shader kind of 0 stays identifier 0, so no material number is mixed in. Otherwise material
    // 3 with kind 2 becomes 3 << 4 | 2 = 50, which EvaluateSurfaceShader takes apart again; the
    // kind must therefore fit in four bits.
    r.surfaceShader = m.shader ? EngineHost::ShaderId(number, m.shader) : 0;
    return r;
}

}  // namespace

void FillEngineHostTable(EngineHostTable& table);  // EngineHostTable.cpp

// The default stride for width 5 is 20 bytes, rounded up to 32, plus 16, so 48. At kMaxWidth,
// 4088, it is 16368 and still fits 14 bits; one pixel more would give 16384.
HostImageBuffer::HostImageBuffer(int width, int height, int stride)
    : m_width(width), m_height(height), m_stride(stride > 0 ? stride : (width * 4 + 15) / 16 * 16 + 16) {
    if (width < 1 || height < 1 || width > kMaxWidth || m_stride > kRowStrideMask)
        throw std::length_error("host image size out of range");
    const size_t rows = kPixelOffset + static_cast<size_t>(m_stride) * height;
    // The guard is at least one full row long even when the stride is shorter than a row, so the
    // last row's pixels stay inside the vector: width 10 with stride 32 needs 40 bytes from the
    // start of the last row.
    m_bytes.assign(rows + std::max<size_t>(m_stride, 4u * width), 0);
    std::fill(m_bytes.begin() + rows, m_bytes.end(), kGuardByte);
    HostImageHeader* h = Header();
    h->pixelOffset = kPixelOffset;
    // A stride of 48 is stored as 0xC030; Stride() gives it back without the host bits.
    h->rowStride = static_cast<uint16_t>((m_stride & kRowStrideMask) | kStrideHostBits);
}

void HostImageBuffer::FillBackground(Vec3 top, Vec3 bottom) {
    for (int y = 0; y < m_height; ++y) {
        // t runs from 0 in the first row to 1 in the last, so the middle one of three rows gets
        // 0.5. A single row would divide 0 by 0 and takes the top colour instead.
        double t = m_height > 1 ? static_cast<double>(y) / (m_height - 1) : 0;
        Vec3 c = top * (1 - t) + bottom * t;
        const uint8_t pixel[4] = {0, Byte(c.x), Byte(c.y), Byte(c.z)};  // one colour per row
        for (int x = 0; x < m_width; ++x) std::memcpy(Pixel(x, y), pixel, 4);
    }
}

// Looks at the bytes behind the last row; a write into the padding between rows does not show
// here.
bool HostImageBuffer::GuardIntact() const {
    const size_t rows = kPixelOffset + static_cast<size_t>(m_stride) * m_height;
    return std::all_of(m_bytes.begin() + rows, m_bytes.end(), [](uint8_t b) { return b == kGuardByte; });
}

// A null value makes SetEnvironmentVariableA delete the variable instead of leaving it set to "0".
void TellEnginePhysicalMemory(uint64_t bytes) {
    std::string text = std::to_string(bytes);
    SetEnvironmentVariableA(ENGINE_PHYSICAL_MEMORY_VARIABLE, bytes ? text.c_str() : nullptr);
}

// This changes the process environment, not the copy a C runtime may already hold for getenv,
// hence the need to call it before the engine is loaded.
void TellEngineThreads(int threads) {
    std::string text = std::to_string(threads);
    SetEnvironmentVariableA("DEPTHPAINT_THREADS", threads ? text.c_str() : nullptr);
}

// Copies bytes 1 to 3 of each pixel, leaving out the extension byte and the row padding, so the
// result is packed at width * 3 bytes a row.
std::vector<uint8_t> HostImageBuffer::Rgb() const {
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(m_width) * m_height * 3);
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) rgb.insert(rgb.end(), Pixel(x, y) + 1, Pixel(x, y) + 4);
    return rgb;
}

// The model is built from the host's own copy of the scene, so m_scene must stay declared before
// m_model. No view is laid out yet and the image handle is null until a Begin...Job.
EngineHost::EngineHost(const Scene& scene)
    : m_scene(scene), m_model(m_scene), m_image(scene.width, scene.height) {
    FillEngineHostTable(m_table);
    m_textures.assign(m_scene.textures.size(), TextureRecord{});
    m_texturePixels.resize(m_scene.textures.size());
    m_textureFailed.assign(m_scene.textures.size(), false);
    // The records start with null pixels; LoadTexturePixels fills in pixels and size on first
    // need.
    for (size_t t = 0; t < m_scene.textures.size(); ++t) {
        const SceneTexture& s = m_scene.textures[t];
        TextureRecord& r = m_textures[t];
        r.flags = (s.alpha ? kTextureAlpha : 0) | (s.cutOut ? kTextureCutOut : 0);
        r.repeatWidth = static_cast<float>(s.repeatWidth);
        r.repeatHeight = static_cast<float>(s.repeatHeight);
    }
    for (const SceneLight& l : m_scene.lights) AddLight(l);
    for (size_t m = 0; m < m_scene.materials.size(); ++m) m_materials.push_back(MakeMaterial(m_scene.materials[m], static_cast<int>(m) + 1));
    // The earlier host is remembered, so a nested one can take over the table's functions and hand
    // them back.
    m_previous = g_current;
    g_current = this;
}

// Hosts must be destroyed in the reverse order of construction, since a later one still points to
// this one through m_previous.
EngineHost::~EngineHost() {
    if (g_current == this) g_current = m_previous;
}

EngineHost* EngineHost::Current() { return g_current; }

// The new image replaces one given by UseImage, and must be in place before BeginJob, which paints
// it and takes its header address.
void EngineHost::BeginImageJob() {
    m_image = HostImageBuffer(m_scene.width, m_scene.height);
    BeginJob(Projection(m_scene.camera, m_scene.width, m_scene.height), false);
}

// Turns the target about the eye and leaves eye and up axis alone. AimStripAt passes a right turn
// as a negative angle.
SceneCamera EngineHost::StripCamera(double turnDegrees) const {
    SceneCamera panorama = m_scene.camera;
    panorama.kind = ViewKind::Panorama;
    if (turnDegrees != 0)
        panorama.target = panorama.eye + RotationAbout(Normalised(panorama.up), turnDegrees).Apply(panorama.target - panorama.eye);
    return panorama;
}

void EngineHost::BeginStripJob() {
    // The strip is the panorama turned on its side: its rows run round the eye.
    m_image = HostImageBuffer(m_scene.height, m_scene.width);
    // Width and height are swapped: a 2000 x 500 scene gives a strip 500 wide and 2000 high. The
    // scene's height is thus held to kMaxWidth here, or the image constructor throws.
    BeginJob(Projection(StripCamera(0), m_scene.height, m_scene.width), true);
}

// Rows grow against the panorama's angle (to the right is up the strip), one turn over the
// strip's height; the whole strip's middle is the camera's forward direction.
void EngineHost::AimStripAt(int firstRow, int lastRow) {
    const double kPi = 3.14159265358979323846;
    const int rows = m_scene.width;
    // Twice the distance from the middle of the rows to the middle of the strip, times half a
    // row's angle. With 8 rows, 0..7 gives 0 and no turn; 0..1 gives 6/8 of pi, 135 degrees to the
    // right.
    double rightTurn = kPi * (rows - firstRow - lastRow - 1) / rows;  // radians to the right
    UseView(Projection(StripCamera(-rightTurn * 180 / kPi), m_scene.height, m_scene.width));
    // Reports start afresh for each aimed call, while the rows log and the call counts run on
    // through the whole job.
    m_reports.clear();
    m_currentElement = 0;
}

// Shadow bodies need the general shadows switch plus both switches of their own kind. With
// m_bodiesOnQuery the first layout goes without them and OnQueryShadowBodies makes the full one.
void EngineHost::UseView(const Projection& view) {
    m_view = view;
    m_window = view.Window();
    const SceneSettings& s = m_scene.settings;
    if (m_bodiesOnQuery) m_model.PrepareJob(view, false, false);
    else m_model.PrepareJob(view, s.shadows && s.shadowPass && s.sun, s.shadows && s.perLightShadows && s.lights);
}

void EngineHost::OnQueryShadowBodies() {
    if (!m_bodiesOnQuery) return;  // laid out with the job
    const SceneSettings& s = m_scene.settings;
    m_model.PrepareJob(m_view, s.shadows && s.shadowPass && s.sun, s.shadows && s.perLightShadows && s.lights);
}

// The handle must be taken again because the header now lies in another buffer. The image is not
// painted here, so its content stays as the caller made it.
void EngineHost::UseImage(HostImageBuffer image) {
    m_image = std::move(image);
    m_imagePointer = m_image.Header();
}

void EngineHost::BeginJob(const Projection& view, bool strip) {
    m_imagePointer = m_image.Header();
    if (strip) {  // the strip's first column is the panorama's top row: every row alike
        for (int x = 0; x < m_image.Width(); ++x) {
            double t = m_image.Width() > 1 ? static_cast<double>(x) / (m_image.Width() - 1) : 0;
            Vec3 c = m_scene.backgroundTop * (1 - t) + m_scene.backgroundBottom * t;
            uint8_t* p = m_image.Pixel(x, 0);
            p[0] = 0, p[1] = Byte(c.x), p[2] = Byte(c.y), p[3] = Byte(c.z);
        }
        // Copies the pixels of row 0 but not its padding.
        for (int y = 1; y < m_image.Height(); ++y) std::memcpy(m_image.Pixel(0, y), m_image.Pixel(0, 0), 4 * m_image.Width());
    } else {
        m_image.FillBackground(m_scene.backgroundTop, m_scene.backgroundBottom);
    }
    m_rowsDone.clear();
    m_rowsDoneContexts.clear();
    m_reports.clear();
    // Restarts the skip counts of FailSlot; the failures themselves stay set until ClearFailures.
    m_calls.fill(0);
    m_currentElement = 0;
    UseView(view);
    m_reports.reserve(m_model.RenderCount());  // a report per element, none growing the list
}

// With skip 2 the first two calls of a job work and the third fails, as do those after it. Calls
// already made in the job count too. A slot number outside the table is ignored.
void EngineHost::FailSlot(int slot, int32_t result, int32_t skip) {
    if (slot < 0 || slot >= kEngineHostSlotCount) return;
    m_failing[slot] = true;
    m_failureResult[slot] = result;
    m_failureSkip[slot] = skip;
}

const SceneTexture* EngineHost::TextureSource(int t) const {
    return t >= 1 && t <= static_cast<int>(m_scene.textures.size()) ? &m_scene.textures[t - 1] : nullptr;
}

// Same numbering as TextureSource: 1 is the first texture, and 0 or a number past the end gives
// null.
TextureRecord* EngineHost::Texture(int t) {
    return t >= 1 && t <= static_cast<int>(m_textures.size()) ? &m_textures[t - 1] : nullptr;
}

// Settles each texture once: a pixel pointer marks success, m_textureFailed marks failure, and
// both last as long as the host, across jobs.
bool EngineHost::LoadTexturePixels(int t) {
    TextureRecord* r = Texture(t);
    if (!r) return false;
    if (r->pixels) return true;
    if (m_textureFailed[t - 1]) return false;  // asked at every sample: fails once, not each time
    const SceneTexture& source = m_scene.textures[t - 1];
    // The record points straight at the scene's pixels, which m_scene keeps, so nothing is copied.
    if (source.filePixels) {  // read with the scene
        r->hostPixelWidth = source.fileWidth;
        r->hostPixelHeight = source.fileHeight;
        r->pixels = source.filePixels->data();
        return true;
    }
    std::string error;
    int w = 0, h = 0;
    if (!MakeTexturePixels(source, m_scene.folder, m_texturePixels[t - 1], w, h, error)) {
        m_textureFailed[t - 1] = true;
        return false;
    }
    r->hostPixelWidth = w;
    r->hostPixelHeight = h;
    // This pointer stays good because m_texturePixels is sized in the constructor and a loaded
    // texture is not made again.
    r->pixels = m_texturePixels[t - 1].data();
    return true;
}

// Both lists grow together, so number k means the same light in Light and LightParamsOf.
void EngineHost::AddLight(const SceneLight& l) {
    LightRecord r{};
    Put(r.colour, l.colour);
    Put(r.position, l.position);
    Put(r.axis, l.axis);
    m_lights.push_back(r);
    LightParams p{};
    p.typeCode = l.typeCode;
    p.radius = l.radius;
    p.cosInner = l.cosInner;
    p.cosOuter = l.cosOuter;
    p.exponent = l.exponent;
    p.minDistance = l.minDistance;
    p.maxDistance = l.maxDistance;
    p.attenuation = l.attenuation;
    m_lightParams.push_back(p);
}

const LightRecord* EngineHost::Light(int k) const {
    return k >= 1 && k <= static_cast<int>(m_lights.size()) ? &m_lights[k - 1] : nullptr;
}

const LightParams* EngineHost::LightParamsOf(int k) const {
    return k >= 1 && k <= static_cast<int>(m_lightParams.size()) ? &m_lightParams[k - 1] : nullptr;
}

// Number 0 gives null, which is also what a shader identifier of 0 leads to.
const MaterialRecord* EngineHost::Material(int m) const {
    return m >= 1 && m <= static_cast<int>(m_materials.size()) ? &m_materials[m - 1] : nullptr;
}

// The callback is kept even when the answer is a failure code, and a later registration replaces
// it. A new job does not clear it.
int32_t EngineHost::OnRegisterCallback(int32_t lightCount, VisibilityCallback cb) {
    m_callback = cb;
    m_callbackLights = lightCount;
    ++m_registrations;
    return m_registrationAnswer;
}

}  // namespace host
