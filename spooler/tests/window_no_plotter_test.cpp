// A machine without any print system: the plotter list stays empty, and starting the queue says
// that no plotter is set up and where to read how, not that a driver is damaged. The tests'
// programs reach no print system (cmake/run-tests.sh). And penroute_rawprint's list says so
// instead of printing nothing.
#include "PenrouteRunner.h"
#include "dialog_steps.h"
#include <gtest/gtest.h>
#include <vector>

namespace {
const ULONG_PTR kQueueTag = 0x51545250;   // the program's test hook: queue this path

TEST(WindowNoPlotterTest, StartingTheQueueSaysNoPlotterIsSetUp) {
    PenrouteRunner run;
    SetEnvironmentVariableA("PENROUTE_TEST_QUEUE", "1");
    ASSERT_TRUE(run.Start());
    SetEnvironmentVariableA("PENROUTE_TEST_QUEUE", nullptr);
    ASSERT_EQ(SendMessageA(run.FormControl(1011), CB_GETCOUNT, 0, 0), 0) << "this machine offers a printer";
    const std::string path = run.PathOf("A.PLT");
    run.WriteText("A.PLT", "plot");
    COPYDATASTRUCT data{kQueueTag, (DWORD)path.size() + 1, (void*)path.c_str()};
    ASSERT_TRUE(SendMessageA(run.View(), WM_COPYDATA, 0, (LPARAM)&data));
    HWND box = run.FindDialog("Penroute", 15000);
    ASSERT_NE(box, nullptr);
    const std::string text = steps::MessageText(box);
    EXPECT_EQ(text, Ansi("Не установлен ни один плоттер. Как подключить плоттер, описано в файле README.md "
                         "программы Penroute, раздел «Подключение плоттера». Помещение в очередь приостановлено."));
    steps::PressLater(box, IDOK);
    ASSERT_TRUE(steps::WaitGone(box));
    run.Settle();
    EXPECT_EQ(SendMessageA(run.FormControl(1009), LB_GETCOUNT, 0, 0), 1) << "the file stays queued";
    SendMessageA(run.FormControl(1009), LB_SETSEL, TRUE, -1);
    run.Command(101);
    EXPECT_TRUE(run.Close());
}

TEST(WindowNoPlotterTest, TheRawPrintListSaysThereIsNoPrinter) {
    const PenrouteRunner run;   // its folder holds what the lister writes
    const std::string out = run.PathOf("list.txt");
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE hOut = CreateFileA(out.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(hOut, INVALID_HANDLE_VALUE);
    std::string cmd = "\"" + TestBinDir() + "\\penroute_rawprint.exe\" list";
    std::vector<char> line(cmd.begin(), cmd.end());
    line.push_back('\0');
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = si.hStdError = hOut;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi));
    CloseHandle(hOut);
    WaitForSingleObject(pi.hProcess, 20000);
    DWORD code = 98;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    EXPECT_EQ(code, 1u);
    EXPECT_NE(run.ReadText("list.txt").find("no printer"), std::string::npos) << run.ReadText("list.txt");
}
}  // namespace
