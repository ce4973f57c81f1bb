// A small engine host for the native fuzz targets: the 107-slot table over a model held as
// plain arrays, served as they are (projected vertices and boxes come with the model; nothing
// is projected here), simple view transforms whose kind the model picks (they may give NaN),
// a host image in a block of its own exact size, and a plan per slot: answer a code from the
// n-th call on, or stay empty.
//
// Fetches answer 0 with the record, -1 with none for a number out of range. One Host serves
// the table at a time (its functions are free functions).
//
// Classes in this file: FakeModel, SlotPlan, FakeHost
#pragma once
#include <thread>
#include <cstdint>
#include <vector>
#include "EngineBoundary.h"

struct FakeModel {
    RenderSettings settings{};
    ViewRecord view{};
    ViewWindow window{};
    DepthRange range{};
    std::vector<ElementRecord> elements;
    std::vector<ElementTransform> transforms;  // one per element (served when hasTransform > 0)
    std::vector<ElementBounds> elementBounds;  // one per element
    std::vector<PolygonRecord> polygons;
    std::vector<PolygonBounds> polygonBounds;  // by polygon id
    std::vector<int32_t> edgeRefs;
    std::vector<EdgeRecord> edges;
    std::vector<Point3D> vertices, projected, normals;
    std::vector<MaterialRecord> materials;
    std::vector<LightRecord> lights;
    std::vector<LightParams> lightParams;
    std::vector<TextureRecord> textures;       // pixels null until LoadTexture
    // What the count slots answer (the host's own figure may disagree with the arrays).
    int32_t renderCount = 0, selectableCount = 0, materialCount = 0, lightCount = 0, textureCount = 0;
    int32_t textureAlpha = 0, shaderAlpha = 0;  // answers of SampleTexture and the surface shader
    int transformKind = 0;                      // 0 identity, 1 scaled and shifted, 2 NaN
    int32_t registrationAnswer = 0, shadowBodiesAnswer = 0;
    bool queryInRowsDone = false;               // RowsDone calls the registered visibility query
    int imageWidth = 1, imageHeight = 1, imagePadding = 0;
};

struct SlotPlan {
    bool empty = false;
    bool fails = false;
    int32_t result = 0;
    int32_t skip = 0;  // calls that still work before the first failing one
};

struct VisibilityAnswer {
    int32_t element, visible, overdrawn;
};

class FakeHost {
public:
    explicit FakeHost(FakeModel model);
    ~FakeHost();
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    void Plan(int slot, const SlotPlan& plan);
    const EngineHostTable& Table() const { return m_table; }
    HostImage* ImageHandle() { return &m_image; }
    HostImageHeader* ImageHeader() const { return m_header; }
    uint32_t ImageBytes() const { return m_imageBytes; }
    uint8_t* Row(int y) const;
    int RowBytes() const { return 4 * m_model.imageWidth; }
    const RenderSettings& Settings() const { return m_model.settings; }

    const std::vector<RowsRect>& RowsDoneLog() const { return m_rowsDone; }
    const std::vector<VisibilityAnswer>& Reports() const { return m_reports; }
    VisibilityCallback Callback() const { return m_callback; }
    int32_t QueryResultInRowsDone() const { return m_queryResult; }

    // Used by the table's functions.
    static FakeHost* Current();
    // True: answer `forced` and do nothing. Every call must come from the thread that made the
    // host (the engine's workers never call it): another one stops the run.
    bool Answer(int slot, int32_t& forced);
    FakeModel& Model() { return m_model; }
    void LogRows(const RowsRect& rows) { m_rowsDone.push_back(rows); }
    void OnRowsDone();
    void OnReport(int32_t e, int32_t visible, int32_t overdrawn) { m_reports.push_back({e, visible, overdrawn}); }
    void OnRegister(VisibilityCallback cb) { m_callback = cb; }
    std::vector<uint8_t> texturePixels;  // what a loaded texture points to

private:
    std::thread::id m_thread = std::this_thread::get_id();
    FakeModel m_model;
    EngineHostTable m_table{};
    SlotPlan m_plans[kEngineHostSlotCount];
    int32_t m_calls[kEngineHostSlotCount] = {};
    HostImageHeader* m_header = nullptr;
    HostImage m_image = nullptr;
    uint32_t m_imageBytes = 0;
    std::vector<RowsRect> m_rowsDone;
    std::vector<VisibilityAnswer> m_reports;
    VisibilityCallback m_callback = nullptr;
    int32_t m_queryResult = 0;
    bool m_inQuery = false;
};
