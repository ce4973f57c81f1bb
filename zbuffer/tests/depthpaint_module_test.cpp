// Depthpaint.dll as the host binds it: loaded with LoadLibrary, reached only through its three
// exports, its entry table and the add-on manager interface block.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>
#include <string>
#include <vector>
#include "EngineBoundary.h"
#include "JobHost.h"
#include "NyRoot.h"

namespace {

using RenderImageFn = int16_t (*)(int32_t, int32_t, HostImage*);
using RenderStripFn = int16_t (*)(int32_t, int32_t, HostImage*, int32_t, int32_t, int32_t, int32_t, double);
using DoNothingFn = int16_t (*)(int32_t, int32_t, int32_t);

// The cast goes through void* because GetProcAddress returns a generic function pointer type. A
// name that isn't exported comes back as null.
template <class F>
F Export(HMODULE module, const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The module is loaded once for the whole suite, so what it remembers, such as the host table and
// the light count of the last job, carries over from one test to the next. The test of the unset
// table therefore has to run before any test that hands a table over.
class DepthpaintModule : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Read before the load, because attaching registers the module's resources; later tests
        // compare against this value to show that the current resource module was left alone.
        previousResources = rsManager::GetCurrentResourceModule();
        module = LoadLibraryA("Depthpaint.dll");
        ASSERT_NE(module, nullptr);
        getExported = Export<GetExportedFuncAddrsFn>(module, "GetExportedFuncAddrs");
        setImported = Export<SetImportedFuncAddrsFn>(module, "SetImportedFuncAddrs");
        getInterface = Export<GetNyModelerInterfaceFn>(module, "GetNyModelerInterface");
    }
    static void TearDownTestSuite() { FreeLibrary(module); }

    // The entry table as the host gets it, every slot beyond the module's pre-filled with a marker.
    static std::vector<EngineEntry> Entries() {
        // Twelve slots leave seven past the five the module fills, so a write too far shows up as
        // a lost marker instead of damaging memory.
        std::vector<EngineEntry> table(12, reinterpret_cast<EngineEntry>(0x5A5A5A5A));
        EXPECT_EQ(getExported(table.data()), table.data());
        return table;
    }
    // Null when the module doesn't answer to this id and version, so callers check before they use
    // the block.
    static AddOnManagerBlock* Block(int32_t id, int32_t version) {
        return static_cast<AddOnManagerBlock*>(getInterface(id, version));
    }

    // Static, as the suite's set-up and tear-down are static and gtest makes a new fixture object
    // for each test.
    static HMODULE module;
    static HMODULE previousResources;
    static GetExportedFuncAddrsFn getExported;
    static SetImportedFuncAddrsFn setImported;
    static GetNyModelerInterfaceFn getInterface;
};

HMODULE DepthpaintModule::module = nullptr;
HMODULE DepthpaintModule::previousResources = nullptr;
GetExportedFuncAddrsFn DepthpaintModule::getExported = nullptr;
SetImportedFuncAddrsFn DepthpaintModule::setImported = nullptr;
GetNyModelerInterfaceFn DepthpaintModule::getInterface = nullptr;

// Runs first: the module has not been given a host table yet.
TEST_F(DepthpaintModule, RenderEntriesFailWhileTheHostTableIsUnset) {
    auto host = MakeJobHost(JobScene(8, 6));
    std::vector<EngineEntry> entries = Entries();
    // The return value is 0 here as well as for a real table, so only the failing entries below
    // tell that nothing was set.
    EXPECT_EQ(setImported(nullptr), 0);  // a null table is not taken
    EXPECT_EQ(reinterpret_cast<RenderImageFn>(entries[1])(0, 1, host->ImageHandle()), -1111);
    EXPECT_EQ(reinterpret_cast<RenderStripFn>(entries[2])(0, 1, host->ImageHandle(), 8, 6, 0, 0, 1.0), -1111);
    // No finished rows and no registration: both entries gave up before reporting anything to the
    // host.
    EXPECT_TRUE(host->RowsDoneLog().empty());
    EXPECT_EQ(host->RegistrationCount(), 0);
}

TEST_F(DepthpaintModule, AttachRegistersResourcesAndKeepsTheCurrentModule) {
    EXPECT_TRUE(rsManager::IsOpen(module));
    EXPECT_EQ(rsManager::GetCurrentResourceModule(), previousResources);
}

TEST_F(DepthpaintModule, EntryTableFillsFiveSlotsOnly) {
    std::vector<EngineEntry> entries = Entries();
    for (int i = 0; i < 5; ++i) EXPECT_NE(entries[i], reinterpret_cast<EngineEntry>(0x5A5A5A5A)) << i;
    for (size_t i = 5; i < entries.size(); ++i) EXPECT_EQ(entries[i], reinterpret_cast<EngineEntry>(0x5A5A5A5A)) << i;
    // Slots 1 and 2 are the image and strip renderers; these three take their arguments and answer
    // 0 without needing a host table.
    for (int i : {0, 3, 4}) EXPECT_EQ(reinterpret_cast<DoNothingFn>(entries[i])(1, 2, 3), 0) << i;
    EXPECT_EQ(getExported(nullptr), nullptr);
}

// The versions found here are 1 and multiples of 1000, with 0 and negative ones included; 2 and
// 999 are refused. A wrong id fails even with a good version.
TEST_F(DepthpaintModule, InterfaceLookupFollowsTheVersionRule) {
    struct Case {
        int32_t id, version;
        bool found;
    } cases[] = {{204, 1, true}, {204, 0, true}, {204, 3000, true}, {204, -1000, true},
                 {204, 2, false}, {204, 999, false}, {205, 1, false}, {0, 0, false}};
    for (const Case& c : cases) {
        AddOnManagerBlock* block = Block(c.id, c.version);
        EXPECT_EQ(block != nullptr, c.found) << c.id << "/" << c.version;
        if (!block) continue;
        EXPECT_EQ(block->interfaceId, 204);
        // The block reports its own version, not the one asked for: a request for 3000 still reads
        // 1.
        EXPECT_EQ(block->version, 1);
    }
}

TEST_F(DepthpaintModule, SupportsVersionStoresTheAnswer) {
    AddOnManagerBlock* block = Block(204, 1);
    ASSERT_NE(block, nullptr);
    bool supported = false;
    // The return value only says that the call worked; the answer goes through the pointer. The
    // flag starts false and is true before version 7 is asked, so both answers must really be
    // written. A null pointer gives -50.
    EXPECT_EQ(block->SupportsVersion(1000, &supported), 0);
    EXPECT_TRUE(supported);
    EXPECT_EQ(block->SupportsVersion(7, &supported), 0);
    EXPECT_FALSE(supported);
    EXPECT_EQ(block->SupportsVersion(1, nullptr), -50);
}

TEST_F(DepthpaintModule, NameAndDescriptionComeFromTheModuleStrings) {
    AddOnManagerBlock* block = Block(204, 1);
    ASSERT_NE(block, nullptr);
    char buffer[300];
    // Filled with a non-zero byte so that the string comparison passes only if the call writes its
    // own terminator.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(block->GetAddOnName(buffer), 0);
    EXPECT_STREQ(buffer, "\xE4\xE2\xE8\xE6\xEE\xEA Z-\xE1\xF3\xF4\xE5\xF0\xE0");  // in Windows-1251
    EXPECT_EQ(block->GetAddOnDescription(buffer), 0);
    EXPECT_STREQ(buffer,
                 "Rendering Engine that creates images with a Z-buffer algorithm. Faster than the Tectora "
                 "Engine but needs more memory.");
    EXPECT_EQ(block->GetAddOnName(nullptr), -50);
    EXPECT_EQ(block->GetAddOnDescription(nullptr), -50);
    // Fetching the strings must leave the host's current resource module as it was, or the host's
    // later resource lookups would go to the wrong module.
    EXPECT_EQ(rsManager::GetCurrentResourceModule(), previousResources);
}

TEST_F(DepthpaintModule, RendersTheBackgroundThroughItsEntries) {
    host::Scene scene = JobScene(8, 6);
    scene.settings.brightnessDivisor = 510;  // halves the background, so the write shows
    auto host = MakeJobHost(scene);
    // The table set by an earlier test belongs to that test's host, so a test that renders hands
    // over its own first.
    EXPECT_EQ(setImported(&host->Table()), 0);
    std::vector<EngineEntry> entries = Entries();
    // A copy of the image record, to show that rendering changes pixels but leaves the record
    // itself as the host passed it.
    HostImage before = *host->ImageHandle();
    EXPECT_EQ(reinterpret_cast<RenderImageFn>(entries[1])(0, 42, host->ImageHandle()), 0);
    EXPECT_EQ(*host->ImageHandle(), before);
    // The divisor gives a brightness of 255 / 510 = 0.5, and the product is truncated: a top
    // channel of 201 becomes 100.5 and is stored as 100.
    EXPECT_EQ(host->Image().Pixel(3, 2)[1], static_cast<uint8_t>(255.0 * ((JobPattern(3, 2) >> 16) / 255.0f * 0.5)));
    ASSERT_EQ(host->RowsDoneLog().size(), 1u);
    // The second argument of the entry comes back unchanged as the context of the rows-done call.
    EXPECT_EQ(host->RowsDoneContexts()[0], 42);
    EXPECT_EQ(reinterpret_cast<RenderStripFn>(entries[2])(0, 42, host->ImageHandle(), 8, 6, 2, 4, 10.0), 0);
    EXPECT_EQ(host->RowsDoneLog().size(), 2u);
}

TEST_F(DepthpaintModule, StripOfRowsZeroRegistersTheCallbackOnly) {
    host::Scene scene = JobScene(8, 6);
    AddJobLights(scene, 3);
    scene.settings.lights = true;
    auto host = MakeJobHost(scene);
    EXPECT_EQ(setImported(&host->Table()), 0);
    std::vector<EngineEntry> entries = Entries();
    // The strip call below does no rendering, so the light count it registers comes from this job;
    // without it the expected 3 would have no source.
    ASSERT_EQ(reinterpret_cast<RenderImageFn>(entries[1])(0, 1, host->ImageHandle()), 0);  // last job: 3 lights
    RestartJob(*host);
    host->AnswerRegistration(17);
    // With no rows to do, the entry returns the host's answer to the registration, so an arbitrary
    // 17 proves it is passed on.
    EXPECT_EQ(reinterpret_cast<RenderStripFn>(entries[2])(0, 1, host->ImageHandle(), 8, 6, 0, 0, 1.0), 17);
    EXPECT_EQ(host->RegistrationCount(), 1);
    EXPECT_EQ(host->RegisteredLightCount(), 3);
    EXPECT_NE(host->RegisteredCallback(), nullptr);
    EXPECT_TRUE(host->RowsDoneLog().empty());
}

TEST_F(DepthpaintModule, ConfigurationRecordsAreWhatTheHostReads) {
    // Copies the resource out of the module. A missing one gives an empty vector, which the size
    // checks report before anything is read from it.
    auto bytes = [](const char* type) {
        HRSRC res = FindResourceA(module, MAKEINTRESOURCEA(32500), type);
        const uint8_t* data = res ? static_cast<const uint8_t*>(LockResource(LoadResource(module, res))) : nullptr;
        return data ? std::vector<uint8_t>(data, data + SizeofResource(module, res)) : std::vector<uint8_t>();
    };
    // Copying the bytes avoids an unaligned read; the caller must make sure that four bytes exist
    // at the offset.
    auto u32 = [](const std::vector<uint8_t>& b, size_t at) {
        uint32_t v;
        std::memcpy(&v, b.data() + at, 4);
        return v;
    };
    std::vector<uint8_t> tcnf = bytes("TCNF");
    ASSERT_EQ(tcnf.size(), 60u);
    // In both records the first word equals the record's size less these four bytes: 60 - 4 = 56
    // here and 12 - 4 = 8 below.
    EXPECT_EQ(u32(tcnf, 0), 56u);
    EXPECT_EQ(u32(tcnf, 4), 22u);
    EXPECT_EQ(u32(tcnf, 8), 8u);
    EXPECT_EQ(u32(tcnf, 12), 4096u);
    // Must agree with the number of slots GetExportedFuncAddrs fills, which the entry table test
    // checks.
    EXPECT_EQ(u32(tcnf, 16), 5u) << "filled entry slots";
    EXPECT_EQ(u32(tcnf, 20), 22u);
    EXPECT_EQ(u32(tcnf, 24), 0x007FE601u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(tcnf.data()) + 28, 12), "dateoffsslen");
    EXPECT_EQ(u32(tcnf, 40), 1u);
    // Built with explicit lengths because the field holds zero bytes, at which a plain C string
    // comparison would stop.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(tcnf.data()) + 44, 16), std::string("????????") + std::string(8, '\0'));
    std::vector<uint8_t> mdid = bytes("MDID");
    ASSERT_EQ(mdid.size(), 12u);
    EXPECT_EQ(u32(mdid, 0), 8u);
}

}  // namespace
