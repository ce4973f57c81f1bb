// The host stand-in's side of the render engine: the 107-slot engine host table served over a
// scene, the host image the engine draws into, and what the engine reports back (RowsDone
// rectangles, the visibility callback, element visibility). Tests and modhost build a scene,
// make an EngineHost, start a job (which lays the model out and projects it for the job's
// view) and call the engine with Table() and ImageHandle().
//
// One EngineHost serves the table at a time (the table's functions are free functions): the
// last one constructed, until it is destroyed.
//
// Failure seams: FailSlot makes an operation answer a code without doing its work (fetches then
// hand out no record), from its first call or a later one (CallCount tells how often the job
// called each slot); memory failures come from bmManager::FailNthAllocation. Seams for cases
// a scene can't describe: EditRecords changes the settings, view, window and depth range on
// their way to the engine (a host that answers out of range), UseImage gives the job another
// image (another stride, a painted background), AnswerRegistration answers the callback's
// registration with a code of its own, and LayOutShadowBodiesOnQuery adds the shadow bodies
// only when the engine asks for them (QueryShadowBodies) instead of at the job's start.
//
// Classes in this file: HostImageBuffer, HostRecordEdits, VisibilityReport, EngineHost
#pragma once
#include <cstdint>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "EngineBoundary.h"
#include "engine/EngineModel.h"
#include "engine/EngineProjection.h"
#include "engine/EngineScene.h"

namespace host {

// A host image: header, then rows of 4-byte pixels (extension byte, red, green, blue), then a
// guard row that nobody may write. The stride field carries host bits above its low 14 bits,
// which readers must mask off.
class HostImageBuffer {
public:
    static constexpr uint32_t kPixelOffset = 16;
    static constexpr uint16_t kStrideHostBits = 0xC000;
    static constexpr int kMaxWidth = 4088;  // a row with its padding must fit the 14-bit stride
    static constexpr uint8_t kGuardByte = 0xEE;

    // Throws std::length_error beyond kMaxWidth. stride 0: rows padded to 16 bytes and one
    // more 16; tests may give a stride of their own (even one shorter than a row).
    HostImageBuffer(int width, int height, int stride = 0);
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Stride() const { return m_stride; }
    HostImageHeader* Header() { return reinterpret_cast<HostImageHeader*>(m_bytes.data()); }
    uint8_t* Pixel(int x, int y) { return m_bytes.data() + kPixelOffset + y * m_stride + 4 * x; }
    const uint8_t* Pixel(int x, int y) const { return m_bytes.data() + kPixelOffset + y * m_stride + 4 * x; }
    // Fills every pixel with the background: a vertical blend from top to bottom.
    void FillBackground(Vec3 top, Vec3 bottom);
    // Red, green, blue of every pixel row by row (for PNG files and comparisons).
    std::vector<uint8_t> Rgb() const;
    // Bytes 1..3 of pixel (x, y) as 0xRRGGBB.
    uint32_t RgbAt(int x, int y) const {
        const uint8_t* p = Pixel(x, y);
        return static_cast<uint32_t>(p[1]) << 16 | p[2] << 8 | p[3];
    }
    // Header, every pixel and the guard row, as they stand.
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    bool GuardIntact() const;

private:
    int m_width, m_height, m_stride;
    std::vector<uint8_t> m_bytes;
};

// Edits of the records the host fills, applied after it filled them (empty: none).
struct HostRecordEdits {
    std::function<void(RenderSettings&)> settings;
    std::function<void(ViewRecord&)> view;
    std::function<void(ViewWindow&)> window;
    std::function<void(DepthRange&)> depthRange;
};

// Sets the physical memory the engine is told (ENGINE_PHYSICAL_MEMORY); 0 removes the figure.
void TellEnginePhysicalMemory(uint64_t bytes);

// Sets the number of worker threads the render engine is told (DEPTHPAINT_THREADS), before the
// engine is loaded; 0 removes the figure (the engine then uses every processor).
constexpr int kMaxEngineThreads = 64;
void TellEngineThreads(int threads);

struct VisibilityReport {
    int element;
    bool visible, overdrawn;
};

class EngineHost {
public:
    explicit EngineHost(const Scene& scene);
    ~EngineHost();
    EngineHost(const EngineHost&) = delete;
    EngineHost& operator=(const EngineHost&) = delete;

    const EngineHostTable& Table() const { return m_table; }
    const Scene& GetScene() const { return m_scene; }
    EngineModel& Model() { return m_model; }
    const Projection& View() const { return m_view; }

    // Starts a job: the image is filled with the background, the rows log and the reports are
    // cleared, the model is laid out for the view. An image job uses the scene's camera; a
    // strip job the panorama about the camera's eye.
    void BeginImageJob();
    void BeginStripJob();
    // The engine centres the strip rows of a call on the view's forward direction; before a
    // call for rows first..last of the strip the host turns the panorama about its up axis to
    // the middle of those rows (and lays the model out for that view). The image stays.
    void AimStripAt(int firstRow, int lastRow);
    HostImage* ImageHandle() { return &m_imagePointer; }
    // Replaces the job's image (after Begin...Job, which makes the scene's own).
    void UseImage(HostImageBuffer image);
    HostImageBuffer& Image() { return m_image; }
    const HostImageBuffer& Image() const { return m_image; }
    // The depth range a host hands to RenderStrip: the farthest model point from the eye (1 for
    // a model without points).
    double StripDepthRange() const { return m_model.FarthestDistance() > 0 ? m_model.FarthestDistance() : 1; }

    // What the engine reported.
    const std::vector<RowsRect>& RowsDoneLog() const { return m_rowsDone; }
    const std::vector<int32_t>& RowsDoneContexts() const { return m_rowsDoneContexts; }
    VisibilityCallback RegisteredCallback() const { return m_callback; }
    int RegisteredLightCount() const { return m_callbackLights; }
    int RegistrationCount() const { return m_registrations; }
    int LastLightMethod() const { return m_lightMethod; }  // the method CountLights was last asked with, -1 none
    const std::vector<VisibilityReport>& Reports() const { return m_reports; }

    // Failure seams and answers.
    // From the slot's skip+1-th call in the job on, it answers `result`.
    void FailSlot(int slot, int32_t result, int32_t skip = 0);
    void ClearFailures() { m_failing.fill(false); }
    // Counts the call; true with the code to answer when the slot is told to fail.
    bool SlotFails(int slot, int32_t& result) {
        if (++m_calls[slot] <= m_failureSkip[slot] || !m_failing[slot]) return false;
        result = m_failureResult[slot];
        return true;
    }
    // Calls of the slot since the job began (Begin...Job).
    int32_t CallCount(int slot) const { return m_calls[slot]; }
    void EmptySlot(int slot) { m_table.slots[slot] = nullptr; }
    void EditRecords(const HostRecordEdits& edits) { m_edits = edits; }
    const HostRecordEdits& Edits() const { return m_edits; }
    // The registration is recorded and answered with `result` (0 unless told).
    void AnswerRegistration(int32_t result) { m_registrationAnswer = result; }
    // Takes effect at the next Begin...Job.
    void LayOutShadowBodiesOnQuery() { m_bodiesOnQuery = true; }

    // Used by the table's functions.
    static EngineHost* Current();
    const SceneTexture* TextureSource(int t) const;
    TextureRecord* Texture(int t);
    bool LoadTexturePixels(int t);
    void OnRowsDone(int32_t context, const RowsRect& rows) {
        m_rowsDone.push_back(rows);
        m_rowsDoneContexts.push_back(context);
        if (m_rowsWatcher) m_rowsWatcher(rows);
    }
    // Told of every RowsDone as the engine calls it (empty: nobody).
    void WatchRowsDone(std::function<void(const RowsRect&)> watcher) { m_rowsWatcher = std::move(watcher); }
    int32_t OnRegisterCallback(int32_t lightCount, VisibilityCallback cb);
    void OnCountLights(int32_t method) { m_lightMethod = method; }
    void OnQueryShadowBodies();
    void OnReport(int32_t element, bool visible, bool overdrawn) { m_reports.push_back({element, visible, overdrawn}); }
    int CurrentElement() const { return m_currentElement; }
    void SetCurrentElement(int e) { m_currentElement = e; }
    const ViewWindow& Window() const { return m_window; }
    const LightRecord* Light(int k) const;
    const LightParams* LightParamsOf(int k) const;
    const MaterialRecord* Material(int m) const;

    // Surface-shader identifiers name the material (whose texture the shader reads) and the kind.
    static int32_t ShaderId(int material, int kind) { return material << 4 | kind; }

private:
    void AddLight(const SceneLight& light);
    void BeginJob(const Projection& view, bool strip);
    void UseView(const Projection& view);
    SceneCamera StripCamera(double turnDegrees) const;

    Scene m_scene;
    EngineModel m_model;
    EngineHostTable m_table{};
    Projection m_view;
    ViewWindow m_window{};
    HostImageBuffer m_image;
    HostImage m_imagePointer = nullptr;
    std::vector<LightRecord> m_lights;
    std::vector<LightParams> m_lightParams;
    std::vector<MaterialRecord> m_materials;
    std::vector<TextureRecord> m_textures;
    std::vector<std::vector<uint8_t>> m_texturePixels;
    std::vector<bool> m_textureFailed;  // by texture: its pixels could not be made
    std::vector<RowsRect> m_rowsDone;
    std::vector<int32_t> m_rowsDoneContexts;
    std::function<void(const RowsRect&)> m_rowsWatcher;
    std::vector<VisibilityReport> m_reports;
    VisibilityCallback m_callback = nullptr;
    int m_callbackLights = 0;
    int m_registrations = 0;
    int32_t m_registrationAnswer = 0;
    int m_lightMethod = -1;
    HostRecordEdits m_edits;
    bool m_bodiesOnQuery = false;
    std::array<bool, kEngineHostSlotCount> m_failing{};
    std::array<int32_t, kEngineHostSlotCount> m_failureResult{};
    std::array<int32_t, kEngineHostSlotCount> m_failureSkip{};
    std::array<int32_t, kEngineHostSlotCount> m_calls{};
    int m_currentElement = 0;
    EngineHost* m_previous = nullptr;
};

}  // namespace host
