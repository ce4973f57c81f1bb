// The options in the profile file and the rules for the source directory, without a window.
#include "PenrouteRunner.h"
#include "Settings.h"
#include <gtest/gtest.h>

namespace {
// A profile file of its own in a fresh directory (PenrouteRunner's directory, nothing started).
class ProfileTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, so the runner must stay above the
    // path that is built from it.
    PenrouteRunner dir;
    std::string ini = dir.PathOf("Options.INI");
};

TEST_F(ProfileTest, MissingFileGivesTheDefaults) {
    SSpoolOptions options;
    // Each field starts with a value other than its default, so the test also shows that loading
    // from a missing file overwrites the fields and doesn't just leave them alone.
    options.m_bOtherFiles = options.m_bDeleteFiles = options.m_bPauseBetween = 1;
    options.m_bSourceDir = options.m_bLog = 1;
    options.m_strSourcePath = "X";
    LoadSpoolOptions(ini, &options);
    EXPECT_EQ(options.m_bOtherFiles, 0);
    EXPECT_EQ(options.m_bDeleteFiles, 0);
    EXPECT_EQ(options.m_bPauseBetween, 0);
    EXPECT_EQ(options.m_bSourceDir, 0);
    EXPECT_EQ(options.m_strSourcePath, "");
    EXPECT_EQ(options.m_bLog, 0) << "logging is off by default";
}

TEST_F(ProfileTest, KeysAreReadAsFlagsAndDisableLogMeansLoggingOn) {
    // Numbers other than 0 and 1 check that flags are normalised: 7 and -1 must both come back as
    // 1.
    dir.WriteText("Options.INI",
                  "[Options]\r\nOther files=7\r\nDelete files=0\r\nPause between files=-1\r\n"
                  "Source directory=1\r\nSource path=plots\\in\r\nDisable log=1\r\n");
    SSpoolOptions options;
    LoadSpoolOptions(ini, &options);
    EXPECT_EQ(options.m_bOtherFiles, 1);
    EXPECT_EQ(options.m_bDeleteFiles, 0);
    EXPECT_EQ(options.m_bPauseBetween, 1);
    EXPECT_EQ(options.m_bSourceDir, 1);
    EXPECT_EQ(options.m_strSourcePath, "plots\\in");
    EXPECT_EQ(options.m_bLog, 1);
}

TEST_F(ProfileTest, SavedOptionsReadBackAndKeepOtherSections) {
    dir.WriteText("Options.INI", "[Position]\r\nX=5\r\n");
    SSpoolOptions saved;
    saved.m_bDeleteFiles = 1;
    saved.m_bLog = 1;
    // 300 characters exceed the limit for a usable source path. Loading and saving don't apply
    // that limit; ResolveSourcePath does.
    saved.m_strSourcePath = std::string(300, 'p');   // however long, the whole path comes back
    ASSERT_EQ(SaveSpoolOptions(ini, saved), 1);
    SSpoolOptions loaded;
    LoadSpoolOptions(ini, &loaded);
    EXPECT_EQ(loaded.m_bDeleteFiles, 1);
    EXPECT_EQ(loaded.m_bOtherFiles, 0);
    EXPECT_EQ(loaded.m_bLog, 1);
    EXPECT_EQ(loaded.m_strSourcePath, saved.m_strSourcePath);
    // The key is read directly as well, since a mistake made alike in saving and loading would
    // cancel out above. The default -1 tells a missing key from a stored 0.
    EXPECT_EQ(GetPrivateProfileIntA("Options", "Disable log", -1, ini.c_str()), 1);
    EXPECT_EQ(GetPrivateProfileIntA("Position", "X", -1, ini.c_str()), 5);
}

struct ResolveCase {
    const char* name;
    std::string typed, startDir, expected;
};

TEST(SourcePath, ResolvedAgainstTheStartDirectory) {
    // Together with the three characters of "C:\" this makes a path of exactly kMaxSourcePath
    // characters, the longest accepted; the added "b" takes it one over.
    const std::string longest(kMaxSourcePath - 3, 'a');
    // An empty result means the path can't be used. A path starting with one backslash takes just
    // the drive of the start directory, so "\spool" with "D:\work" becomes "D:\spool".
    const ResolveCase cases[] = {
        {"bare drive is its root", "C:", "D:\\work", "C:\\"},
        {"absolute stays", "C:\\Plots\\In", "D:\\work", "C:\\Plots\\In"},
        {"relative joins the start directory", "in\\new", "D:\\work", "D:\\work\\in\\new"},
        {"start directory at a root", "in", "D:\\", "D:\\in"},
        {"rooted takes the start drive", "\\spool", "D:\\work", "D:\\spool"},
        {"network path stays", "\\\\host\\share", "D:\\work", "\\\\host\\share"},
        {"no start directory", "in", "", "in"},
        {"empty is unusable", "", "D:\\work", ""},
        {"256 characters are usable", "C:\\" + longest, "D:\\", "C:\\" + longest},
        {"257 characters are unusable", "C:\\" + longest + "b", "D:\\", ""},
    };
    for (const ResolveCase& c : cases)
        EXPECT_EQ(ResolveSourcePath(c.typed, c.startDir), c.expected) << c.name;
}

TEST_F(ProfileTest, ValidSourceDirectoryIsAnExistingFolder) {
    ASSERT_TRUE(CreateDirectoryA(dir.PathOf("in").c_str(), nullptr));
    dir.WriteText("file.plt", "x");
    char cwd[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, cwd);   // a relative path must not depend on it
    // The first two characters of the current directory, such as "C:", name a drive that exists
    // without fixing a letter. In the last case Windows treats the run of backslashes as one, so
    // the folder would be found and only the length makes the path invalid.
    struct {
        const char* name;
        std::string typed;
        int valid;
    } cases[] = {
        {"bare drive", std::string(cwd, 2), 1},
        {"relative to the start directory", "in", 1},
        {"full path", dir.PathOf("in"), 1},
        {"missing folder", "missing", 0},
        {"a file, not a folder", "file.plt", 0},
        {"empty", "", 0},
        {"too long, even where it would exist", dir.Dir() + std::string(300, '\\') + "in", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(IsValidSourceDirectory(c.typed, dir.Dir()), c.valid) << c.name;
}

TEST(ChosenDirectory, UpperCaseWithOnlyTheTrailingDummyCut) {
    // The last part is cut only if it is exactly DUMMY, in upper or lower case, with a backslash
    // before it. The backslash goes too, so "C:\DUMMY" leaves "C:", which ResolveSourcePath turns
    // back into the root. The Cyrillic case needs upper-casing beyond ASCII.
    const struct {
        std::string chosen, expected;
    } cases[] = {
        {"C:\\Plots\\Out\\DUMMY", "C:\\PLOTS\\OUT"},
        {"C:\\Dummy\\Out\\DUMMY", "C:\\DUMMY\\OUT"},
        {"C:\\Plots\\dummy", "C:\\PLOTS"},
        {"C:\\DUMMY", "C:"},
        {"C:\\Plots\\DUMMY.plt", "C:\\PLOTS\\DUMMY.PLT"},
        {Ansi("C:\\Чертежи\\DUMMY"), Ansi("C:\\ЧЕРТЕЖИ")},
        {"DUMMY", "DUMMY"},
    };
    for (const auto& c : cases) EXPECT_EQ(DirectoryFromChosenPath(c.chosen), c.expected) << c.chosen;
}
}  // namespace
