// Records that the command add-ons and the host exchange by address, declared once for the
// add-ons and the host stand-in alike. Little-endian, i686 layout; every offset and size that
// the host fixes is checked below. Fields nobody reads are kept as reserved bytes.
//
// Classes in this file: AddOnEntryTable, AddOnDescription, MenuRegistration, ElementRecord,
// ElementMemo, AttributeRecord, SelectionInfo, SelectionItem, StoryInfo, StoryRecord,
// Element3DInfo, Component3D
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 4)

// Filled by GetExportedFuncAddrs: version, then the four entry points, the rest zero.
struct AddOnEntryTable {
    int32_t version;  // kAddOnEntryVersion
    void* describeAddOn;
    void* registerMenuCommand;
    void* installMenuHandler;
    void* releaseAddOn;
    uint8_t reserved[40];
};
enum : int32_t { kAddOnEntryVersion = 0x40001 };

// The host record that DescribeAddOn fills with the add-on's name and description.
struct AddOnDescription {
    int32_t filled;  // non-zero: the host has its texts already, nothing is written
    uint8_t reserved[124];
    char name[256];
    char description[256];
};

struct MenuRegistration {
    int16_t menuList;    // 32500
    int16_t promptList;  // 32520
    int32_t position;    // 5: the host's place for such commands
    int32_t zero;
    uint8_t reserved[20];
};

enum : int32_t { kElementRoof = 9, kElementMesh = 10, kElementGroup = 28 };

struct ElementRecord {
    int32_t type;
    uint8_t reserved4[4];
    int32_t index;
    uint8_t reserved12[8];
    int32_t groupId;
    uint8_t reserved24[4];
    int16_t story;
    int16_t newGroup;          // 1 in the record of a new group
    uint8_t reserved32[52];
    uint8_t meshBytes[3];      // 84..86: copied from a mesh to its roofs
    uint8_t reserved87[3];
    int16_t leaveLastPolygon;  // mesh: 1 = the last polygon of each body is not converted
    uint8_t reserved92[4];
    double height;             // roof: reference line above its story
    double defaultOffset;      // roof: given by the defaults, subtracted from the height
    double pitch;              // roof: radians
    uint8_t reserved120[48];
    int32_t coordinateCount;   // roof: outline coordinates (entry 0 not counted)
    int32_t contourCount;      // roof
    uint8_t reserved176[8];
    double lineStartX, lineStartY;
    double lineEndX, lineEndY;
    uint8_t risesOnLeft;       // roof: 1 = rises left of the reference line, start to end
    uint8_t reserved217[383];
};

// Block handles owned by the add-on that built it; released after every create call.
struct ElementMemo {
    void* handles[18];  // roof: [0] coordinates (RoofPoint), [1] contour ends (int32_t)
    uint8_t reserved[56];
};
enum : int32_t { kMemoHandleCount = 18, kMemoCoordinates = 0, kMemoContourEnds = 1 };

struct RoofPoint {
    double x, y;
};

// An attribute of the project (materials, fill types, ...). Type 6 material, 4 fill type.
struct AttributeRecord {
    int32_t type;
    int16_t index;
    uint8_t reserved6[2];
    char name[40];           // 8..47
    int32_t fillKind;        // 48: fill type only
    int32_t material52;      // 52: material fields written with fixed values
    int16_t material56[3];   // 56, 58, 60
    int16_t material62;      // 62
    int16_t material64;      // 64
    int16_t material66[2];   // 66, 68
    uint8_t reserved70[2];
    double colour[3];        // 72, 80, 88: red, green, blue in 0..1
    double colour2[3];       // 96, 104, 112
    uint8_t reserved120[24];
    int16_t fillIndex;       // 144
    uint8_t reserved146[86];
};
enum : int32_t { kAttributeFill = 4, kAttributeMaterial = 6 };

struct SelectionInfo {
    int32_t kind;  // 0: nothing selected
    uint8_t reserved4[36];
    void* block;   // 40: a block the host may fill; the caller releases it
    uint8_t reserved44[44];
};

struct SelectionItem {
    int32_t identifier;
    int32_t elementIndex;
    uint8_t reserved[8];
};

struct StoryInfo {
    int16_t firstStory;
    uint8_t reserved2[6];
    void* stories;  // 8: block of StoryRecord, story k at k - firstStory; caller releases it
    uint8_t reserved12[124];
};

struct StoryRecord {
    uint8_t reserved0[8];
    double level;
    uint8_t reserved16[48];
};

struct Element3DInfo {
    int32_t firstBody;
    int32_t lastBody;
    uint8_t reserved[24];
};

enum : int32_t {
    kComponentBody = 1, kComponentPolygon = 2, kComponentPolygonEdge = 3,
    kComponentEdge = 4, kComponentVertex = 5,
};

// One 3D component; the meaning of the fields after kind and index depends on the kind.
// Indexes of polygons, polygon edges, edges and vertices count within the body read last.
struct Component3D {
    int32_t kind;
    int32_t index;
    uint8_t reserved8[8];
    union {
        int32_t edgeOfPolygon;  // 16, polygon edge: 0 ends a contour, negative = reversed
        double vertexX;         // 16, vertex
    };
    union {
        struct { int32_t firstVertex, secondVertex; } edge;  // 24, 28
        double vertexY;                                       // 24, vertex
    };
    union {
        struct { int32_t firstEdge, lastEdge; } polygon;  // 32, 36
        double vertexZ;                                    // 32, vertex
    };
    uint8_t reserved40[72];
    int32_t polygonCount;  // 112, body
    uint8_t reserved116[8];
    int32_t vertexCount;   // 124, body
    uint8_t reserved128[8];
    double transform[12];  // 136..231, body: three rows of four
    uint8_t reserved232[16];
};

#pragma pack(pop)

static_assert(sizeof(AddOnEntryTable) == 60, "entry table");
static_assert(alignof(AddOnEntryTable) == 4, "AddOnEntryTable alignment");
static_assert(offsetof(AddOnEntryTable, describeAddOn) == 4 && offsetof(AddOnEntryTable, releaseAddOn) == 16, "entries");
static_assert(offsetof(AddOnDescription, name) == 128 && offsetof(AddOnDescription, description) == 384, "texts");
static_assert(alignof(AddOnDescription) == 4, "AddOnDescription alignment");
static_assert(sizeof(MenuRegistration) == 32, "menu registration");
static_assert(alignof(MenuRegistration) == 4, "MenuRegistration alignment");
static_assert(offsetof(MenuRegistration, promptList) == 2 && offsetof(MenuRegistration, position) == 4 &&
              offsetof(MenuRegistration, zero) == 8, "menu registration fields");

static_assert(sizeof(ElementRecord) == 600, "element record");
// 4, not 8: the host packs the add-on records to 4, so their doubles sit on 4
static_assert(alignof(ElementRecord) == 4, "ElementRecord alignment");
static_assert(offsetof(ElementRecord, index) == 8 && offsetof(ElementRecord, groupId) == 20 &&
              offsetof(ElementRecord, story) == 28 && offsetof(ElementRecord, newGroup) == 30, "element head");
static_assert(offsetof(ElementRecord, meshBytes) == 84 && offsetof(ElementRecord, leaveLastPolygon) == 90, "mesh");
static_assert(offsetof(ElementRecord, height) == 96 && offsetof(ElementRecord, defaultOffset) == 104 &&
              offsetof(ElementRecord, pitch) == 112, "roof plane");
static_assert(offsetof(ElementRecord, coordinateCount) == 168 && offsetof(ElementRecord, contourCount) == 172, "roof outline");
static_assert(offsetof(ElementRecord, lineStartX) == 184 && offsetof(ElementRecord, lineStartY) == 192 &&
              offsetof(ElementRecord, lineEndX) == 200 && offsetof(ElementRecord, lineEndY) == 208 &&
              offsetof(ElementRecord, risesOnLeft) == 216, "roof reference line");
static_assert(sizeof(ElementMemo) == 128, "memo");
static_assert(alignof(ElementMemo) == 4, "ElementMemo alignment");
static_assert(sizeof(RoofPoint) == 16, "outline coordinate");
static_assert(alignof(RoofPoint) == 4, "RoofPoint alignment");

static_assert(sizeof(AttributeRecord) == 232, "attribute record");
static_assert(alignof(AttributeRecord) == 4, "AttributeRecord alignment");
static_assert(offsetof(AttributeRecord, index) == 4 && offsetof(AttributeRecord, name) == 8 &&
              offsetof(AttributeRecord, fillKind) == 48 && offsetof(AttributeRecord, material52) == 52, "attribute head");
static_assert(offsetof(AttributeRecord, material56) == 56 && offsetof(AttributeRecord, material62) == 62 &&
              offsetof(AttributeRecord, material64) == 64 && offsetof(AttributeRecord, material66) == 66, "material words");
static_assert(offsetof(AttributeRecord, colour) == 72 && offsetof(AttributeRecord, colour2) == 96 &&
              offsetof(AttributeRecord, fillIndex) == 144, "material colours");

static_assert(sizeof(SelectionInfo) == 88 && offsetof(SelectionInfo, block) == 40, "selection info");
static_assert(alignof(SelectionInfo) == 4, "SelectionInfo alignment");
static_assert(sizeof(SelectionItem) == 16 && offsetof(SelectionItem, elementIndex) == 4, "selection item");
static_assert(alignof(SelectionItem) == 4, "SelectionItem alignment");
static_assert(sizeof(StoryInfo) == 136 && offsetof(StoryInfo, stories) == 8, "story info");
static_assert(alignof(StoryInfo) == 4, "StoryInfo alignment");
static_assert(sizeof(StoryRecord) == 64 && offsetof(StoryRecord, level) == 8, "story record");
static_assert(alignof(StoryRecord) == 4, "StoryRecord alignment");
static_assert(offsetof(Element3DInfo, lastBody) == 4, "3D info");
static_assert(alignof(Element3DInfo) == 4, "Element3DInfo alignment");

static_assert(sizeof(Component3D) == 248, "3D component");
static_assert(alignof(Component3D) == 4, "Component3D alignment");
static_assert(offsetof(Component3D, index) == 4 && offsetof(Component3D, edgeOfPolygon) == 16 &&
              offsetof(Component3D, vertexX) == 16 && offsetof(Component3D, edge) == 24 &&
              offsetof(Component3D, vertexY) == 24 && offsetof(Component3D, polygon) == 32 &&
              offsetof(Component3D, vertexZ) == 32, "3D component fields");
static_assert(offsetof(Component3D, polygonCount) == 112 && offsetof(Component3D, vertexCount) == 124 &&
              offsetof(Component3D, transform) == 136, "3D body");
