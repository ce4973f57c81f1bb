// The roads into the queue of a running Penroute: the command line, shortcuts made with the
// shell's own shortcut object, dropped files in a real drop structure, the Open dialog and the
// watched folder's tick. Beeps are counted by the program's test hook.
#include "dialog_steps.h"
#include <gtest/gtest.h>
#include "ShellShortcut.h"
#include <objbase.h>
#include <shlobj.h>
#include <shellapi.h>
#include <algorithm>
#include <vector>

using namespace steps;

namespace {
const int kQueue = 1009;
const UINT kQueryBeeps = WM_APP + 0x42, kPause = 32773;

bool StartHooked(PenrouteRunner& run, const std::string& tail = "") {
    SetEnvironmentVariableA("PENROUTE_TEST_QUEUE", "1");
    return run.Start(tail);
}

std::vector<std::string> Queue(const PenrouteRunner& run) {
    std::vector<std::string> entries;
    HWND hQueue = run.FormControl(kQueue);
    int n = (int)SendMessageA(hQueue, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
        wchar_t text[1024] = L"";
        SendMessageW(hQueue, LB_GETTEXT, i, (LPARAM)text);
        char ansi[2048] = "";
        WideCharToMultiByte(CP_ACP, 0, text, -1, ansi, sizeof ansi, nullptr, nullptr);
        entries.push_back(ansi);
    }
    return entries;
}

int Beeps(const PenrouteRunner& run) { return (int)SendMessageA(run.View(), kQueryBeeps, 0, 0); }
bool Paused(const PenrouteRunner& run) { return !TextOf(run.View(), 1020).empty(); }

void Touch(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    WriteFile(h, "IN;", 3, &n, nullptr);
    CloseHandle(h);
}

std::string ShortPath(const std::string& path) {
    char buffer[MAX_PATH] = "";
    GetShortPathNameA(path.c_str(), buffer, MAX_PATH);
    return buffer;
}

// DROPFILES with the paths after it (wide, as the file manager makes it). Wine does not carry
// a posted drop's global memory to another process: the program's test hook takes the bytes and
// posts WM_DROPFILES to its view with them in global memory of its own.
void PostDrop(HWND hView, const std::vector<std::string>& paths) {
    std::wstring list;
    for (const std::string& path : paths) {
        wchar_t wide[MAX_PATH];
        MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
        list += wide;
        list += L'\0';
    }
    list += L'\0';
    std::string bytes(sizeof(DROPFILES) + list.size() * sizeof(wchar_t), '\0');
    auto* pDrop = (DROPFILES*)&bytes[0];
    pDrop->pFiles = sizeof(DROPFILES);
    pDrop->fWide = TRUE;
    memcpy(&bytes[sizeof(DROPFILES)], list.data(), list.size() * sizeof(wchar_t));
    COPYDATASTRUCT data{0x44545250, (DWORD)bytes.size(), &bytes[0]};   // "PRTD"
    SendMessageA(hView, WM_COPYDATA, 0, (LPARAM)&data);
}

class IntakeTest : public testing::Test {
protected:
    PenrouteRunner run;
    void SetUp() override { CoInitialize(nullptr); }
    void TearDown() override {
        // Files are left queued: the exit question is answered.
        if (run.IsRunning()) {
            PostMessageA(run.Frame(), WM_CLOSE, 0, 0);
            if (HWND box = run.FindDialog("Penroute", 3000)) PressLater(box, IDOK);
            run.Close();
        }
        CoUninitialize();
    }
};

TEST_F(IntakeTest, CommandLineQueuesItsNamesInOrderPausedAndBeepsAtEachRefusal) {
    ASSERT_TRUE(StartHooked(run, "A.PLT a.plt a.prn  README C:\\my.dir\\file"));
    ASSERT_TRUE(run.WaitUntil([&] { return Queue(run).size() == 3; }));
    EXPECT_EQ(Queue(run), (std::vector<std::string>{"A.PLT", "a.plt", "README"}));
    EXPECT_EQ(Beeps(run), 2) << "a.prn and C:\\my.dir\\file";
    EXPECT_TRUE(Paused(run));
    EXPECT_EQ(run.FindDialog("Penroute", 200), nullptr) << "no message";
    run.Settle();
    EXPECT_EQ(Queue(run).size(), 3u) << "nothing is sent while paused";
}

TEST_F(IntakeTest, ShortcutQueuesItsTargetByShortPathAndABrokenOneIsRefusedQuietly) {
    const std::string folder = run.PathOf("Long folder");
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    const std::string target = folder + "\\Long name.plt", gone = folder + "\\Gone.plt";
    Touch(target);
    Touch(gone);
    ASSERT_TRUE(MakeShortcut(run.PathOf("Plan.lnk"), target));
    ASSERT_TRUE(MakeShortcut(run.PathOf("Broken.lnk"), gone));
    DeleteFileA(gone.c_str());
    run.WriteProfile("[Options]\r\nDisable log=1\r\n");
    ASSERT_TRUE(StartHooked(run, run.PathOf("Broken.lnk") + " " + run.PathOf("Plan.lnk")));
    ASSERT_TRUE(run.WaitUntil([&] { return Queue(run).size() == 1; }));
    const std::string shortTarget = ShortPath(target);
    ASSERT_NE(shortTarget.find('~'), std::string::npos) << shortTarget;
    EXPECT_EQ(Queue(run)[0], shortTarget.substr(shortTarget.find_last_of('\\') + 1));
    EXPECT_EQ(Beeps(run), 0);
    EXPECT_EQ(run.FindDialog("Penroute", 200), nullptr);
    // The path sent is the short one, folder included (no plotter here: it fails and is logged).
    run.Command(kPause);
    ASSERT_TRUE(run.WaitUntil([&] { return Queue(run).empty(); }));
    EXPECT_NE(run.ReadText("Penroute.log").find(Ansi("Буферизация: ") + shortTarget), std::string::npos)
        << run.ReadText("Penroute.log");
}

TEST_F(IntakeTest, DroppedFilesQueueLastFirstAndAFolderIsNot) {
    ASSERT_TRUE(StartHooked(run));
    run.Command(kPause);
    const std::string sub = run.PathOf("Folder");
    ASSERT_TRUE(CreateDirectoryA(sub.c_str(), nullptr));
    PostDrop(run.View(), {run.PathOf("first.plt"), run.PathOf("second.plt"), sub, run.PathOf("third.plt")});
    ASSERT_TRUE(run.WaitUntil([&] { return Queue(run).size() >= 3; }));
    EXPECT_EQ(Queue(run), (std::vector<std::string>{"third.plt", "second.plt", "first.plt"}));
}

TEST_F(IntakeTest, OpenDialogQueuesEverySelectedFile) {
    Touch(run.PathOf("one.plt"));
    Touch(run.PathOf("two.plt"));
    ASSERT_TRUE(StartHooked(run));
    run.Command(kPause);
    PostCommand(run, 57601);
    HWND dialog = run.FindDialog(Ansi("Открыть"));
    ASSERT_NE(dialog, nullptr);
    HWND name = FindWindowExA(GetDlgItem(dialog, 1148), nullptr, nullptr, nullptr);
    if (name && GetDlgItem(dialog, 1148)) {
        HWND inner = FindWindowExA(name, nullptr, "Edit", nullptr);
        if (inner) name = inner;
    }
    if (!name) name = GetDlgItem(dialog, 1152);
    ASSERT_NE(name, nullptr);
    SendMessageA(name, WM_SETTEXT, 0, (LPARAM) "\"two.plt\" \"one.plt\"");
    PressLater(dialog, IDOK);
    ASSERT_TRUE(WaitGone(dialog));
    ASSERT_TRUE(run.WaitUntil([&] { return Queue(run).size() == 2; }));
    std::vector<std::string> queue = Queue(run);
    std::sort(queue.begin(), queue.end());
    EXPECT_EQ(queue, (std::vector<std::string>{"one.plt", "two.plt"}));
}

// The tick is sent here instead of waited for. Files there at a tick with an empty queue are
// queued in the order the system lists them, one an idle pass; folders and system files are not.
TEST_F(IntakeTest, WatchedFolderTickQueuesWhatIsThereInListingOrder) {
    const std::string in = run.PathOf("In");
    ASSERT_TRUE(CreateDirectoryA(in.c_str(), nullptr));
    for (const char* name : {"b.plt", "a.plt", "c.plt", "s.plt", "x.prn"}) Touch(in + "\\" + name);
    SetFileAttributesA((in + "\\s.plt").c_str(), FILE_ATTRIBUTE_SYSTEM);
    ASSERT_TRUE(CreateDirectoryA((in + "\\d.plt").c_str(), nullptr));
    std::vector<std::string> listed;
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA((in + "\\*.plt").c_str(), &data);
    ASSERT_NE(hFind, INVALID_HANDLE_VALUE);
    do {
        if (!(data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM))) listed.push_back(data.cFileName);
    } while (FindNextFileA(hFind, &data));
    FindClose(hFind);
    ASSERT_EQ(listed.size(), 3u);
    run.WriteProfile("[Options]\r\nSource directory=1\r\nSource path=In\r\n");
    ASSERT_TRUE(StartHooked(run));
    run.Command(kPause);
    PostMessageA(run.View(), WM_TIMER, 1, 0);
    run.Settle();
    EXPECT_TRUE(Queue(run).empty()) << "no scan while paused";
    run.Command(kPause);
    // Continuing with nothing queued: a tick sees the folder's files, the next takes those
    // that stayed the same, and the queue is paused again. The first file is held open here
    // meanwhile, so that an idle pass before the pause tries it silently (no plotter's message
    // box, which would hold the idle pass that queues the others).
    const HANDLE hHeld = CreateFileA((in + "\\" + listed[0]).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
    SendMessageA(run.View(), WM_TIMER, 1, 0);
    EXPECT_TRUE(Queue(run).empty()) << "taken at first sight";
    SendMessageA(run.View(), WM_TIMER, 1, 0);
    EXPECT_EQ(Queue(run).size(), 1u) << "the tick queues one, the idle passes the others: the window answers between them";
    run.Command(kPause);
    CloseHandle(hHeld);
    run.Settle();
    EXPECT_EQ(Queue(run), listed);
    EXPECT_EQ(Beeps(run), 0);
    PostMessageA(run.View(), WM_TIMER, 1, 0);
    run.Settle();
    EXPECT_EQ(Queue(run), listed) << "a tick with a queue that is not empty scans nothing";
}
}  // namespace
