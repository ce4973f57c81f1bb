// The frame linked into this program, bound to the host stand-in's table in-process.
#include <gtest/gtest.h>
#include <cstring>
#include "AddOnFrame.h"
#include "HostCalls.h"
#include "NyFileBinding.h"
#include "NyRoot.h"
#include "addon/AddOnSession.h"

// Runs the add-on frame against an in-process host session and checks what crosses the boundary in
// both directions. The first test follows the order a host uses: fetch the entries, hand over the
// function table, describe, register, install the handler, call wrappers, release. The frame keeps
// its table, ready flag and context token in globals shared by the whole process, so tests that
// change them must put them back. This handler does nothing; only its address matters, as the
// session must have recorded it.
int32_t AddOnCommandHandler(const void*) { return 0; }

namespace {

struct FrameFixture : ::testing::Test {
    // The frame gets this program's own handle as its module, so its resources are looked up in
    // the test executable.
    static void SetUpTestSuite() { AddOnModuleAttach(GetModuleHandleA(nullptr)); }
};

// One sequence: what holds before the table arrives can be seen only once per process.
TEST_F(FrameFixture, BindsLikeTheHostExpects) {
    host::Project project;
    host::AddOnSession session(project);

    AddOnEntryTable entries;
    // The non-zero fill shows that the frame itself clears the reserved bytes, rather than finding
    // them zero.
    std::memset(&entries, 0xCD, sizeof entries);
    GetExportedFuncAddrs(&entries);
    EXPECT_EQ(entries.version, 0x40001);
    EXPECT_EQ(entries.describeAddOn, reinterpret_cast<void*>(&DescribeAddOn));
    EXPECT_EQ(entries.registerMenuCommand, reinterpret_cast<void*>(&RegisterMenuCommand));
    EXPECT_EQ(entries.installMenuHandler, reinterpret_cast<void*>(&InstallMenuHandler));
    EXPECT_EQ(entries.releaseAddOn, reinterpret_cast<void*>(&ReleaseAddOn));
    for (uint8_t byte : entries.reserved) EXPECT_EQ(byte, 0);

    // Entries before SetImportedFuncAddrs.
    AddOnDescription description;
    // With the whole record zero, `filled` is zero too, so the 0 returned below comes from the
    // missing table and not from a record already filled.
    std::memset(&description, 0, sizeof description);
    EXPECT_EQ(DescribeAddOn(&description), 0);
    EXPECT_EQ(description.name[0], '\0');
    // Before any table arrives the entries answer 0x81060001, while the wrapper further down
    // answers 0x81060387, the same code an empty slot gives.
    EXPECT_EQ(uint32_t(RegisterMenuCommand()), 0x81060001u);
    EXPECT_EQ(uint32_t(InstallMenuHandler(session.Token())), 0x81060001u);
    EXPECT_EQ(uint32_t(ReleaseAddOn()), 0x81060001u);
    EXPECT_EQ(uint32_t(HostOpenUndoStep("x")), 0x81060387u);  // no table: nothing is called
    EXPECT_FALSE(session.menuRegistered);
    EXPECT_EQ(session.CallCount(kSlotRegisterMenu), 0);

    EXPECT_EQ(SetImportedFuncAddrs(&session.Table()), 0);
    EXPECT_TRUE(hostTableReady);
    EXPECT_EQ(std::memcmp(&hostFunctionTable, &session.Table(), 1564), 0);

    // A record the host has filled already stays as it is.
    std::memset(&description, 0x5A, sizeof description);
    description.filled = 1;
    EXPECT_EQ(DescribeAddOn(&description), 0);
    EXPECT_EQ(description.name[0], 0x5A);
    EXPECT_EQ(description.description[0], 0x5A);

    // The 0x5A fill would run on behind the name if no terminator were written, so the comparison
    // with exactly 255 characters also proves the cut.
    std::memset(&description, 0x5A, sizeof description);
    description.filled = 0;
    EXPECT_EQ(DescribeAddOn(&description), 1);
    EXPECT_EQ(std::string(description.name), std::string(255, 'N'));  // cut, terminated in its field
    EXPECT_STREQ(description.description, "Frame test module");

    EXPECT_EQ(RegisterMenuCommand(), 0);
    EXPECT_EQ(session.menu.menuList, 32500);
    EXPECT_EQ(session.menu.promptList, 32520);
    EXPECT_EQ(session.menu.position, 5);
    EXPECT_EQ(session.menu.zero, 0);
    EXPECT_EQ(InstallMenuHandler(session.Token()), 0);
    // InstallMenuHandler keeps the token it was given; the undo wrappers below take no token
    // argument and rely on this global.
    EXPECT_EQ(hostContextToken, session.Token());
    EXPECT_EQ(session.handler, &AddOnCommandHandler);

    // Wrappers pass the token: the host refuses a call with another one.
    EXPECT_EQ(HostOpenUndoStep("step"), 0);
    EXPECT_EQ(HostCloseUndoStep(), 0);
    ASSERT_EQ(project.undoSteps.size(), 1u);
    EXPECT_TRUE(project.undoSteps[0].closed);
    // A token off by one reaches the host and comes back as its own refusal. The right one is
    // restored afterwards for the calls that follow.
    hostContextToken = session.Token() + 1;
    EXPECT_EQ(uint32_t(HostOpenUndoStep("step")), host::kHostErrBadToken);
    hostContextToken = session.Token();

    // The memo handed to the defaults is zero-filled first.
    ElementRecord roof;
    std::memset(&roof, 0, sizeof roof);
    roof.type = kElementRoof;
    ElementMemo memo;
    std::memset(&memo, 0xAB, sizeof memo);
    EXPECT_EQ(HostGetElementDefaults(&roof, &memo), 0);
    for (size_t i = 0; i < sizeof memo; ++i) ASSERT_EQ(reinterpret_cast<uint8_t*>(&memo)[i], 0) << "byte " << i;

    EXPECT_EQ(ReleaseAddOn(), 0);
    EXPECT_EQ(hostContextToken, 0);
}

// A table that is present but holds only null slots gives 0x81060387, not the 0x81060001 of a
// table that never came.
TEST_F(FrameFixture, EmptySlotsAreNotCalled) {
    // The earlier test may have left a live table in these globals. Both the table and the flag
    // are saved, because SetImportedFuncAddrs below overwrites them.
    HostFunctionTable saved = hostFunctionTable;
    bool wasReady = hostTableReady;
    HostFunctionTable empty{};
    SetImportedFuncAddrs(&empty);
    Element3DInfo info;
    Component3D component{};
    EXPECT_EQ(uint32_t(RegisterMenuCommand()), 0x81060387u);
    EXPECT_EQ(uint32_t(InstallMenuHandler(7)), 0x81060387u);
    EXPECT_EQ(uint32_t(HostGet3DInfo(10, 1, &info)), 0x81060387u);
    EXPECT_EQ(uint32_t(HostGet3DComponent(&component)), 0x81060387u);
    EXPECT_EQ(uint32_t(HostGetSelection(nullptr, nullptr, 0)), 0x81060387u);
    hostFunctionTable = saved;
    hostTableReady = wasReady;
}

TEST_F(FrameFixture, FileLibraryIsBoundOnceForAllStaticUsers) {
    ASSERT_TRUE(NyFileBinding::IsBound());
    NyFileFactory* factory = NyFileBinding::Factory();
    // Counts are compared with their values at the start, not with fixed numbers, since static
    // bindings in the program already hold uses.
    int32_t clients = factory->ClientCount();
    int32_t uses = NyFileBinding::UseCount();
    EXPECT_GE(uses, 1);
    {
        // The second binding lives only in this block. Its destructor lowers the use count without
        // reaching zero, so the factory must survive it.
        NyFileBinding another;
        EXPECT_EQ(NyFileBinding::UseCount(), uses + 1);
        EXPECT_EQ(factory->ClientCount(), clients);  // no second registration
    }
    EXPECT_EQ(NyFileBinding::Factory(), factory);  // still bound for the first user
    EXPECT_EQ(factory->ClientCount(), clients);
}

}  // namespace
