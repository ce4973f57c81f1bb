// Panoweave.dll bound the way the host binds it: resource records read without calling the
// module, then the three exports and the entry table.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "EngineBoundary.h"
#include "module/ModuleImage.h"
#include "NyRoot.h"
#include "scene_fixtures.h"

namespace {

const char kModule[] = "Panoweave.dll";

// Returns the bytes of the first record with this type and number. An absent record gives an empty
// vector, which then fails the caller's comparison instead of stopping the run.
std::vector<uint8_t> Record(const char* type, int id) {
    std::vector<host::ResourceRecord> records;
    std::string error;
    EXPECT_TRUE(host::ReadModuleResources(kModule, records, error)) << error;
    for (const host::ResourceRecord& r : records)
        if (r.type == type && r.id == id) return r.bytes;
    return {};
}

std::vector<uint8_t> Bytes(const std::string& hex) {
    std::vector<uint8_t> out;
    // Digits are taken in pairs, and a space moves on by one character only, since --i cancels
    // half of the step. In "0A 0B" the index goes 0, 2, 3. At index 0 the decrement wraps, but
    // adding 2 brings it to 1, as unsigned arithmetic allows.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        if (hex[i] != ' ') out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
        else --i;
    return out;
}

TEST(PanoweaveResources, ConfigurationRecordDeclaresSixEntriesAndTwoOutputKinds) {
    std::string hex =
        "48000000" "16000000" "08000000" "00100000" "06000000" "01000000" "14008000"
        "646174656f666673736c656e"  // dateoffsslen
        "02000000"
        "4a565752" "4a504547" "2e6a706700000000"   // JVWR JPEG .jpg
        "5254766c" "54455854" "2e69767200000000";  // RTvl TEXT .ivr
    EXPECT_EQ(Record("TCNF", 32500), Bytes(hex));
    // The maker shared by the suite's modules, then this module's own number.
    EXPECT_EQ(Record("MDID", 32500), Bytes("08000000" "54455454" "02000000"));
}

TEST(PanoweaveResources, StringLists) {
    std::vector<std::string> names = host::DecodeStringList(Record("STRS", 32500));
    // The name is compared as raw bytes, and the two empty strings after it count as entries of
    // the list.
    EXPECT_EQ(names, (std::vector<std::string>{"\xCC\xE5\xF5\xE0\xED\xE8\xE7\xEC RealSpace VRML", "", ""}));
    EXPECT_EQ(host::DecodeStringList(Record("STRS", 128)),
              std::vector<std::string>{"Virtual Reality Engine that creates RealSpace VRML files."});
    std::vector<std::string> lines = host::DecodeStringList(Record("STRF", 500));
    // Entry 0 of TemplateLines is a filler, so the comparison starts at 1. This ties the fixture
    // to the module's own list: changing a template line means changing both.
    EXPECT_EQ(lines, std::vector<std::string>(TemplateLines().begin() + 1, TemplateLines().end()));
}

// Loads the module once for the whole suite; its tests share the handle and look up exports by
// name.
class PanoweaveModule : public testing::Test {
protected:
    static void SetUpTestSuite() {
        s_module = LoadLibraryExA(kModule, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        // Without a module the lookups below would have nothing to work on, so a failed load is a
        // fatal failure.
        ASSERT_NE(s_module, nullptr);
    }
    static void TearDownTestSuite() { FreeLibrary(s_module); }

    template <class F> static F Export(const char* name) {
        // Nothing checks F against the export after this cast, so its signature and calling
        // convention have to match the module's.
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(s_module, name)));
    }

    static EngineEntry* Table(EngineEntry* table) {
        return Export<GetExportedFuncAddrsFn>("GetExportedFuncAddrs")(table);
    }

    static HMODULE s_module;
};
HMODULE PanoweaveModule::s_module = nullptr;

// A recognisable value that is compared but not called; a slot still holding it was not written.
EngineEntry Marker() { return reinterpret_cast<EngineEntry>(uintptr_t(0x5A5A5A5A)); }

TEST_F(PanoweaveModule, FillsSixSlotsAndTouchesNoOther) {
    // Four slots more than the module fills, so a write past the sixth shows up as a lost marker.
    EngineEntry table[10];
    std::fill(std::begin(table), std::end(table), Marker());
    EXPECT_EQ(Table(table), table);
    for (int slot = 0; slot < 6; ++slot) EXPECT_NE(table[slot], Marker()) << slot;
    for (int slot = 6; slot < 10; ++slot) EXPECT_EQ(table[slot], Marker()) << slot;

    using Plain = int16_t (*)(int32_t, int32_t, int32_t);
    // Slots 3 and 4 are left out because they need real arguments; they have tests of their own
    // below.
    for (int slot : {0, 1, 2}) EXPECT_EQ(reinterpret_cast<Plain>(table[slot])(1, 2, 3), 0) << slot;
    EXPECT_EQ(reinterpret_cast<Plain>(table[5])(1, 2, 3), -1111);
}

TEST_F(PanoweaveModule, KeepsNoHostTable) {
    EXPECT_EQ(Export<SetImportedFuncAddrsFn>("SetImportedFuncAddrs")(nullptr), 0);
}

TEST_F(PanoweaveModule, DescribesItselfThroughTheInterfaceBlock) {
    auto* block = static_cast<AddOnManagerBlock*>(Export<GetNyModelerInterfaceFn>("GetNyModelerInterface")(204, 1));
    ASSERT_NE(block, nullptr);
    char text[512] = "";
    EXPECT_EQ(block->GetAddOnDescription(text), 0);
    // The same text as string list 128 in the resource test, here fetched through a call into the
    // module.
    EXPECT_STREQ(text, "Virtual Reality Engine that creates RealSpace VRML files.");
    EXPECT_EQ(block->GetAddOnName(text), 0);
    EXPECT_STREQ(text, "\xCC\xE5\xF5\xE0\xED\xE8\xE7\xEC RealSpace VRML");
}

TEST_F(PanoweaveModule, SlotThreeLaysOutHotSpots) {
    EngineEntry table[6];
    Table(table);
    auto compute = reinterpret_cast<ComputeLinkHotSpotsFn>(table[3]);
    // The centre falls on column 50 and the span is -100 to 200, so the spot splits: 3500 to 3600
    // first, then 0 to 200 with the next identifier, 253.
    LinkRecord link = MakeLink(1, 2, -175);
    int16_t count = 0;
    HotSpotRect* rects = nullptr;
    LinkRecord* copies = nullptr;
    ASSERT_EQ(compute(1, &link, 30.0f, 1, 1800, 3600, &count, &rects, &copies, 0), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(rects[0].left, 3500);
    EXPECT_EQ(rects[1].right, 200);
    EXPECT_EQ(rects[1].identifier, 253);
    // The module allocated these blocks and the test frees them, so both must work with the same
    // block manager.
    bmManager::Free(&rects);
    bmManager::Free(&copies);
}

TEST_F(PanoweaveModule, SlotFourWritesTheSceneFromItsOwnTemplate) {
    EngineEntry table[6];
    Table(table);
    auto write = reinterpret_cast<WriteRealSpaceSceneFn>(table[4]);
    TwoNodeTour tour;
    RecordingFile file;
    const int32_t live = bmManager::LiveBlockCount();
    // The writer switches the current resource module for each template line it loads; the check
    // at the end shows that the host's choice was put back.
    HMODULE current = rsManager::GetCurrentResourceModule();
    // The arguments given as -1 here are 0 in the narrow-argument test below, and both expect the
    // same text, so those values must not affect the scene.
    EXPECT_EQ(write(-1, &file, -1, TwoNodeTour::kPatternArgument, TwoNodeTour::kPattern, -1, 2, tour.descriptions,
                    -1, -1, 3600, 1800, -1, -1, 45.0f, 2, tour.links, 30.0f, 60.0f, -1, 0),
              0);
    EXPECT_EQ(file.Text(), TwoNodeSceneText());
    EXPECT_EQ(file.events.front(), "open 1");
    EXPECT_EQ(file.events.back(), "close");
    EXPECT_EQ(bmManager::LiveBlockCount(), live);
    EXPECT_EQ(rsManager::GetCurrentResourceModule(), current);

    RecordingFile sphere;
    // One node without links or descriptions: the position falls back to zeros and no description
    // line is written. The last argument, 1, selects the sphere line in place of the cylinder.
    write(0, &sphere, 0, 7, "x%d%d", 0, 1, nullptr, 0, 0, 3600, 1800, 0, 0, 45.0f, 0, nullptr, 30.0f, 60.0f, 0, 1);
    EXPECT_NE(sphere.Text().find("\t\t\ttype\t\"SPHERE\"\r\n"), std::string::npos);
}

// The host fills whole 32-bit slots; the writer reads only the low bits of its 16-bit and
// 8-bit arguments.
TEST_F(PanoweaveModule, SlotFourReadsTheLowBitsOfNarrowArguments) {
    using WideSlots = int16_t (*)(int32_t, IO::EngineOutputFile*, int32_t, uint32_t, const char*, int32_t, int32_t,
                                  const NodeDescription*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, float,
                                  int32_t, const LinkRecord*, float, float, int32_t, int32_t);
    EngineEntry table[6];
    Table(table);
    // Calls the same slot through a type whose narrow parameters are 32 bits wide, so the upper
    // bits can carry junk that the real type would cut off before the call.
    auto write = reinterpret_cast<WideSlots>(table[4]);
    TwoNodeTour tour;
    RecordingFile file;
    // 0x7FFF0002 keeps 2, 0x55550E10 keeps 3600 and 0xAAAA0708 keeps 1800. In 0x7FFFFF00 only the
    // low 8 bits are zero, so reading 16 of them would wrongly choose spheres.
    write(0, &file, 0, TwoNodeTour::kPatternArgument, TwoNodeTour::kPattern, 0, 0x7FFF0002, tour.descriptions, 0, 0,
          0x55550E10, 0xAAAA0708, 0, 0, 45.0f, 2, tour.links, 30.0f, 60.0f, 0, 0x7FFFFF00);
    EXPECT_EQ(file.Text(), TwoNodeSceneText());  // 2 nodes, 3600 x 1800, cylinders
}

}  // namespace
