// The engine frame in a module of its own definition, loaded and unloaded as the host does.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>
#include <vector>
#include "EngineBoundary.h"
#include "NyRoot.h"

namespace {

template <class F>
F Export(HMODULE module, const char* name) {
    // F must be the export's real signature, as the casts check nothing. A missing export comes
    // back as null, which the caller has to test.
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

TEST(EngineFrame, FollowsTheModuleDefinition) {
    HMODULE module = LoadLibraryA("engine_frame_probe.dll");
    ASSERT_NE(module, nullptr);
    auto getExported = Export<GetExportedFuncAddrsFn>(module, "GetExportedFuncAddrs");
    auto setImported = Export<SetImportedFuncAddrsFn>(module, "SetImportedFuncAddrs");
    auto getInterface = Export<GetNyModelerInterfaceFn>(module, "GetNyModelerInterface");
    ASSERT_TRUE(getExported && setImported && getInterface);

    // Six marked slots for a module of three entries: slots 0 to 2 must be replaced and 3 to 5
    // must keep the mark.
    std::vector<EngineEntry> table(6, reinterpret_cast<EngineEntry>(0x77));
    EXPECT_EQ(getExported(table.data()), table.data());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(reinterpret_cast<int16_t (*)()>(table[i])(), i);
    for (int i = 3; i < 6; ++i) EXPECT_EQ(table[i], reinterpret_cast<EngineEntry>(0x77)) << i;

    EngineHostTable host{};
    // The probe's definition keeps no host table, and the call must answer 0 all the same.
    EXPECT_EQ(setImported(&host), 0);

    auto* block = static_cast<AddOnManagerBlock*>(getInterface(204, 2000));
    ASSERT_NE(block, nullptr);
    char buffer[300];
    // The fill shows how far the name is written: 255 bytes take indexes 0 to 254, the NUL takes
    // 255, and index 256 must still be 'x'.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(block->GetAddOnName(buffer), 0);
    EXPECT_EQ(strnlen(buffer, sizeof buffer), 255u) << "at most 255 bytes and the NUL";
    EXPECT_EQ(buffer[256], 'x');
    EXPECT_EQ(static_cast<uint8_t>(buffer[0]), 0xDF);  // Я in Windows-1251
    EXPECT_EQ(block->GetAddOnDescription(buffer), 0);
    EXPECT_STREQ(buffer, "second: the description");

    EXPECT_TRUE(rsManager::IsOpen(module));
    // This gives back the reference LoadLibraryA took, so DllMain runs with DLL_PROCESS_DETACH
    // before the next check.
    FreeLibrary(module);
    EXPECT_FALSE(rsManager::IsOpen(module)) << "detach closes the resource module";
}

}  // namespace
