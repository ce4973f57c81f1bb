// The intake's plain rules: the extension, command-line tokens, the Open dialog's result, the
// scan pattern, and AcceptFile over a scripted file system (long paths, shortcuts, directories).
#include "QueueIntake.h"
#include "FolderWatch.h"
#include "ShellIntake.h"
#include "WatchedFolder.h"
#include "engine_fakes.h"
#include <gtest/gtest.h>
#include <map>

namespace {
// The search for the dot doesn't stop at a backslash, so "C:\my.dir\file" has the extension
// "dir\file" and is refused, while "C:\x.plt\file.plt" passes on its last dot. A path without a
// dot is accepted, but "a." has an empty extension and is not.
TEST(IntakeRules, TheExtensionIsTheTextAfterTheLastDotAnywhere) {
    const struct {
        const char* path;
        int accepted;
    } cases[] = {
        {"A.PLT", 1}, {"a.plt", 1}, {"C:\\plots\\a.PlT", 1}, {"a.prn", 0}, {"README", 1},
        {"C:\\my.dir\\file", 0}, {"a.plt.bak", 0}, {"a.", 0}, {"C:\\x.plt\\file.plt", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(HasPlotExtension(c.path), c.accepted) << c.path;
    // The same last-dot rule, ignoring case: in the second path the text after the dot is
    // "lnk\Plan", so a folder named like a shortcut doesn't make its contents shortcuts.
    EXPECT_TRUE(IsShortcutPath("C:\\a\\Plan.LNK"));
    EXPECT_FALSE(IsShortcutPath("C:\\a.lnk\\Plan"));
}

// Spaces always separate, so a long name that contains one comes apart into two tokens. Two spaces
// in a row, or one at either end, leave an empty piece that is dropped.
TEST(IntakeRules, CommandLineTokensAtSingleSpacesWithoutEmptyOnes) {
    const struct {
        const char* tail;
        std::vector<std::string> tokens;
    } cases[] = {
        {"a.plt b.plt", {"a.plt", "b.plt"}},
        {"a.plt  b.plt", {"a.plt", "b.plt"}},
        {" a.plt ", {"a.plt"}},
        {"C:\\Long name.plt", {"C:\\Long", "name.plt"}},
        {"", {}},
        {"   ", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitCommandTail(c.tail), c.tokens) << "[" << c.tail << "]";
}

TEST(IntakeRules, OpenResultsGiveDirectoryAndNames) {
    // The size goes along with the pointer because the buffers hold zeros between their parts; the
    // first zero is not the end.
    auto parse = [](const std::string& buffer, int bMulti, std::vector<SIntakeFile>* pFiles) {
        return ParseOpenResult(buffer.data(), buffer.size(), bMulti, pFiles);
    };
    const struct {
        const char* name;
        // Built with an explicit length, since a plain literal would be cut at its first zero.
        // "C:\plots\a.plt" is 14 characters and its zero makes 15; a literal edited without its
        // count gives the parser a different buffer.
        std::string buffer;
        int bMulti;
        // The directory is expected without its closing backslash, even at a root: "C:\" becomes
        // "C:", so that directory, backslash and name join to a proper path.
        std::vector<std::string> paths;   // dir|name
    } cases[] = {
        {"one file", std::string("C:\\plots\\a.plt\0", 15), 1, {"C:\\plots|a.plt"}},
        {"one file, old shell", std::string("C:\\plots\\a.plt\0", 15), 0, {"C:\\plots|a.plt"}},
        {"several", std::string("C:\\plots\0b.plt\0a.plt\0\0", 22), 1, {"C:\\plots|b.plt", "C:\\plots|a.plt"}},
        {"several at a root", std::string("C:\\\0a.plt\0b.plt\0\0", 17), 1, {"C:|a.plt", "C:|b.plt"}},
        {"no folder", std::string("a.plt\0", 6), 0, {"|a.plt"}},
    };
    for (const auto& c : cases) {
        std::vector<SIntakeFile> files;
        ASSERT_EQ(parse(c.buffer, c.bMulti, &files), 1) << c.name;
        std::vector<std::string> paths;
        // A bar can't occur in a Windows file name, so it shows exactly where the parser split the
        // path.
        for (const SIntakeFile& f : files) paths.push_back(f.strDir + "|" + f.strName);
        EXPECT_EQ(paths, c.paths) << c.name;
    }
    std::vector<SIntakeFile> files;
    EXPECT_EQ(parse(std::string("\0", 1), 1, &files), 0) << "empty";
    // The 12 characters end inside the second name with no zero after it. The parser must return 0
    // and add nothing, not even the part it could read.
    EXPECT_EQ(parse(std::string("C:\\plots\0a.p", 12), 1, &files), 0) << "unterminated";
    EXPECT_TRUE(files.empty());
}

TEST(IntakeRules, ScanPatternAndEntries) {
    EXPECT_EQ(ScanPattern("C:\\in", "plt"), "C:\\in\\*.plt");
    EXPECT_EQ(ScanPattern("C:\\", "*"), "C:\\*.*");
    EXPECT_EQ(ScanPattern("", "plt"), "") << "an empty source path scans nothing";
    // 300 characters plus the six of "\*.plt" make 306, well over MAX_PATH; the pattern still
    // comes back whole, because a shortened one would name another folder.
    EXPECT_EQ(ScanPattern(std::string(300, 'x'), "plt").size(), 306u) << "never cut";
    EXPECT_TRUE(IsScanEntry(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(IsScanEntry(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_FALSE(IsScanEntry(FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE));
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory and system bits included, so it has
    // to be recognised before single bits are tested.
    EXPECT_EQ(PathKindOf(INVALID_FILE_ATTRIBUTES), kPathMissing);
    // With both bits set, the folder wins over the system file.
    EXPECT_EQ(PathKindOf(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM), kPathFolder);
    EXPECT_EQ(PathKindOf(FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE), kPathSystemFile);
    EXPECT_EQ(PathKindOf(FILE_ATTRIBUTE_READONLY), kPathFile);
    EXPECT_TRUE(IsInsideFolder("C:\\IN\\SUB", "c:\\in"));
    // A common beginning is not enough: "C:\INSIDE" starts with "C:\IN", but no backslash follows
    // there. A folder is not inside itself either, with or without a closing backslash.
    EXPECT_FALSE(IsInsideFolder("C:\\INSIDE", "C:\\IN"));
    EXPECT_FALSE(IsInsideFolder("C:\\IN", "C:\\IN\\"));
}

// A file system that is a table: shortcuts with their targets, kinds by path.
class ScriptedSystem : public CIntakeSystem {
public:
    std::map<std::string, std::string> links;   // shortcut -> target (short form)
    std::map<std::string, EPathKind> kinds;
    // The window flag of each ResolveShortcut call, in call order, kept even when the shortcut is
    // not found.
    std::vector<int> noUI;
    int ResolveShortcut(const std::string& path, int bNoUI, std::string* pTarget) override {
        noUI.push_back(bNoUI);
        auto it = links.find(path);
        if (it == links.end()) return 0;
        *pTarget = it->second;
        return 1;
    }
    // Paths are looked up exactly, case included, and one not in the table is missing. The plain
    // plot file cases rely on this: "C:\in\a.plt" has no entry and is still queued.
    EPathKind KindOf(const std::string& path) override {
        auto it = kinds.find(path);
        return it == kinds.end() ? kPathMissing : it->second;
    }
    std::string ShortPath(const std::string& path) override { return path; }
};

// The intake over the table, into an engine's queue.
struct IntakeRig {
    // The order of the members matters: the engine and the intake are built from the addresses of
    // those above them, and are destroyed before them.
    ScriptedSystem system;
    FakeHost host;
    FakePrinter printer;
    FakeFiles files;
    TestEngine engine{&host, &printer, &files};
    CQueueIntake intake{&system, &engine, &host, &host.watch};

    std::vector<std::string> Queued() {
        std::vector<std::string> queued;
        // A queue entry holds just the name; its nData is the index of its directory in the
        // engine's m_arrDirs.
        for (const SQueueEntry& e : host.queue.entries) queued.push_back(engine.m_arrDirs[e.nData] + "|" + e.strText);
        return queued;
    }
    void AnyFile(int bAnyFile) {
        // Changes a copy of the current options, so the others keep their values.
        SSpoolOptions options = engine.Options();
        options.m_bOtherFiles = bAnyFile;
        engine.SetOptions(options);
    }
};

TEST(IntakeAccept, EachRefusalWithOrWithoutTheBeep) {
    // 254 characters; with "C:\dd" and a backslash the path has 260, one more than allowed.
    const std::string longName = std::string(250, 'n') + ".plt";
    const struct {
        const char* name;
        // An empty scanFolder means the file came by another road than the watched folder's scan.
        std::string dir, file, scanFolder;
        int bAnyFile;
        const char* queued;   // null: refused
        // Silence doesn't mean success: a shortcut that is broken or whose target is too long is
        // refused without a beep, and so is each refusal during a scan. A shortcut to a file of
        // the wrong type does beep outside one.
        int nBeeps;
    } cases[] = {
        {"plot file", "C:\\in", "a.plt", "", 0, "C:\\in|a.plt", 0},
        {"a drive's root", "C:\\", "a.plt", "", 0, "C:|a.plt", 0},
        {"other file refused", "C:\\in", "a.prn", "", 0, nullptr, 1},
        {"other file allowed", "C:\\in", "a.prn", "", 1, "C:\\in|a.prn", 0},
        {"longer than 259", "C:\\dd", longName, "", 0, nullptr, 1},
        {"a folder", "C:\\in", "sub", "", 1, nullptr, 1},
        {"shortcut to a plot", "C:\\in", "a.lnk", "", 0, "C:\\PLOTS|LONGNA~1.PLT", 0},
        {"shortcut to a printer file", "C:\\in", "p.lnk", "", 0, nullptr, 1},
        {"broken shortcut", "C:\\in", "broken.lnk", "", 0, nullptr, 0},
        {"shortcut target too long", "C:\\in", "long.lnk", "", 0, nullptr, 0},
        {"scan: target elsewhere", "C:\\in", "a.lnk", "C:\\in", 0, nullptr, 0},
        {"scan: target below the folder", "C:\\in", "sub.lnk", "C:\\in", 0, "C:\\in\\SUB|B.PLT", 0},
        {"scan: target directly in the folder", "C:\\in", "here.lnk", "C:\\in", 0, nullptr, 0},
        {"scan: target a folder", "C:\\in", "dir.lnk", "C:\\in", 1, nullptr, 0},
    };
    for (const auto& c : cases) {
        IntakeRig rig;
        rig.AnyFile(c.bAnyFile);
        // All cases share these links. "broken.lnk" is left out on purpose, so resolving it fails;
        // the target of "long.lnk" has 263 characters; "here.lnk" points to a plot file that a
        // scan of C:\in would list by itself.
        rig.system.links = {{"C:\\in\\a.lnk", "C:\\PLOTS\\LONGNA~1.PLT"}, {"C:\\in\\p.lnk", "C:\\PLOTS\\P.PRN"},
                      {"C:\\in\\long.lnk", "C:\\" + std::string(260, 'x')},
                      {"C:\\in\\sub.lnk", "C:\\in\\SUB\\B.PLT"}, {"C:\\in\\here.lnk", "C:\\in\\C.PLT"},
                      {"C:\\in\\dir.lnk", "C:\\in\\SUB\\D"}};
        rig.system.kinds = {{"C:\\in\\sub", kPathFolder}, {"C:\\in\\SUB\\D", kPathFolder},
                            {"C:\\in\\SUB\\B.PLT", kPathFile}, {"C:\\in\\C.PLT", kPathFile}};
        const int queued = rig.intake.AddFile(c.dir, c.file, c.scanFolder);
        EXPECT_EQ(queued, c.queued ? 1 : 0) << c.name;
        EXPECT_EQ(rig.Queued(), c.queued ? std::vector<std::string>{c.queued} : std::vector<std::string>{}) << c.name;
        EXPECT_EQ(rig.host.nBeeps, c.nBeeps) << c.name;
        // Only a scan resolves shortcuts with the no-window flag. For files that are not shortcuts
        // the list is empty and nothing is checked here.
        for (int bNoUI : rig.system.noUI) EXPECT_EQ(bNoUI, c.scanFolder.empty() ? 0 : 1) << c.name << ": window or not";
    }
    // The limit itself: 259 characters are a path, 260 are refused whole.
    for (size_t length : {kMaxIntakePath, kMaxIntakePath + 1}) {
        IntakeRig rig;
        const std::string dir = "C:\\in";
        // The 5 stands for the backslash and ".plt". For 259 that leaves 249 letters: 5 + 1 + 249
        // + 4 = 259.
        EXPECT_EQ(rig.intake.AddFile(dir, std::string(length - dir.size() - 5, 'f') + ".plt"), length == kMaxIntakePath ? 1 : 0);
        EXPECT_EQ(rig.host.nBeeps, length == kMaxIntakePath ? 0 : 1) << length;
    }
}

// A scanned shortcut goes with its target once that was sent and deleted, and only then; a
// shortcut given on another road is never deleted.
TEST(IntakeAccept, AScannedShortcutGoesWithItsSentTarget) {
    const struct {
        const char* name;
        const char* scanFolder;
        bool bTargetUndeletable;
        std::vector<std::string> deleted;
    } cases[] = {
        {"scanned, target sent and deleted", "C:\\in", false, {"C:\\in\\SUB\\B.PLT", "C:\\in\\sub.lnk"}},
        {"scanned, target can't be deleted", "C:\\in", true, {}},
        {"dropped shortcut", "", false, {"C:\\in\\SUB\\B.PLT"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IntakeRig rig;
        rig.engine.Flags(1, 1);
        rig.system.links = {{"C:\\in\\sub.lnk", "C:\\in\\SUB\\B.PLT"}};
        rig.system.kinds = {{"C:\\in\\SUB\\B.PLT", kPathFile}};
        // The two contents differ, so the job printed below proves that the target was sent and
        // not the shortcut itself.
        rig.files.files = {{"C:\\in\\SUB\\B.PLT", "plot"}, {"C:\\in\\sub.lnk", "link"}};
        rig.files.bDeleteFails = c.bTargetUndeletable;
        ASSERT_EQ(rig.intake.AddFile("C:\\in", "sub.lnk", c.scanFolder), 1);
        RunSteps(rig.engine);
        EXPECT_EQ(rig.printer.jobs, std::vector<std::string>{"plot"});
        // The order counts as well: the target goes first, and when its deletion fails the
        // shortcut stays too.
        EXPECT_EQ(rig.files.deleted, c.deleted);
        // The intake was given this same watch. No pairing may remain for the path, even after a
        // failed deletion, or a later file of that name could take the old shortcut with it.
        EXPECT_EQ(rig.host.watch.TakeShortcut("C:\\in\\SUB\\B.PLT"), "") << "forgotten after the attempt";
    }
}
}  // namespace

// The watched folder's rule: a file is taken once it has stayed the same from one scan to the
// next; a sent file that stays is left alone until it changes. Each row is one scan.
TEST(FolderWatchTest, FilesAreTakenOnceSettledAndKeptFilesOnlyOnceChanged) {
    struct Scan {
        const char* what;
        // The complete listing of that scan: a path left out counts as gone, and its history is
        // dropped.
        std::vector<SScanEntry> listed;
        std::vector<std::string> taken;
        std::vector<std::string> keepAfter;   // sent and not deleted after this scan
    };
    const SFileStamp small{100, 1}, grown{200, 2}, touched{200, 3};
    const std::vector<Scan> scans = {
        {"first seen", {{"C:\\in\\a.plt", small}, {"C:\\in\\b.plt", small}}, {}, {}},
        {"a grew, b settled", {{"C:\\in\\a.plt", grown}, {"C:\\in\\b.plt", small}}, {"C:\\in\\b.plt"}, {"C:\\in\\b.plt"}},
        {"a settled, b kept", {{"C:\\in\\a.plt", grown}, {"C:\\in\\b.plt", small}}, {"C:\\in\\a.plt"}, {}},
        {"b still kept", {{"C:\\in\\b.plt", small}}, {}, {}},
        {"b changed: new work, not yet settled", {{"C:\\in\\b.plt", touched}}, {}, {}},
        {"b settled again", {{"C:\\in\\b.plt", touched}}, {"C:\\in\\b.plt"}, {}},
        {"b gone", {}, {}, {}},
        {"b back as before: seen anew", {{"C:\\in\\b.plt", touched}}, {}, {}},
    };
    // One watch lives through all the rows, so their order is part of the test. For b: small
    // twice, taken at the second scan and kept; unchanged in the next two, left alone; touched,
    // waits one scan, then taken again.
    CFolderWatch watch;
    for (const Scan& scan : scans) {
        SCOPED_TRACE(scan.what);
        EXPECT_EQ(watch.TakeSettled(scan.listed), scan.taken);
        for (const std::string& path : scan.keepAfter) {
            // The stamp is fixed at small, which fits because b is the one file kept and has that
            // stamp then. A row that keeps a file with another stamp would need it passed here.
            EXPECT_EQ(watch.Keep(path, small), 1);
            EXPECT_EQ(watch.Keep(path, small), 0) << "remembered once";
        }
    }
}
