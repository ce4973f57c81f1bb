// The plotter list against the system's device list: a prepared "devices" section, the print
// system's queues, the saved selection, a renamed printer, and a queue with a driver.
#include "PrintSystem.h"
#include "dialog_steps.h"
#include <gtest/gtest.h>

namespace {
// Despite its wording, this entry goes into the profiles of the tests that read Penroute.log and
// expect lines in it.
const char kLoggingOn[] = "Disable log=1\r\n";
const int kPlotterList = 1011;

// Reads the entries as wide text and converts them to the ANSI code page, so they compare with
// narrow strings. A position in the result serves as the combo box index as long as no entry is
// skipped for its length.
std::vector<std::string> ComboTexts(const PenrouteRunner& run) {
    HWND hCombo = run.FormControl(kPlotterList);
    std::vector<std::string> texts;
    int n = (int)SendMessageW(hCombo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
        wchar_t text[512] = L"";
        // The length leaves out the terminating zero, so 511 characters are the most that fit the
        // buffer. CB_GETLBTEXT itself takes no buffer size.
        if (SendMessageW(hCombo, CB_GETLBTEXTLEN, i, 0) >= 512) continue;
        SendMessageW(hCombo, CB_GETLBTEXT, i, (LPARAM)text);
        char ansi[1024] = "";
        WideCharToMultiByte(CP_ACP, 0, text, -1, ansi, sizeof ansi, nullptr, nullptr);
        texts.push_back(ansi);
    }
    return texts;
}

// Gives CB_ERR (-1) when nothing is selected, so check it before using it as an index.
int Selected(const PenrouteRunner& run) { return (int)SendMessageW(run.FormControl(kPlotterList), CB_GETCURSEL, 0, 0); }

// Accepts entry i as the user does.
void Choose(const PenrouteRunner& run, int i) {
    HWND hCombo = run.FormControl(kPlotterList);
    SendMessageW(hCombo, CB_SETCURSEL, i, 0);
    // CB_SETCURSEL notifies nobody, so the view gets the notification by hand. SendMessage returns
    // only after the view has handled it.
    SendMessageW(run.View(), WM_COMMAND, MAKEWPARAM(kPlotterList, CBN_SELENDOK), (LPARAM)hCombo);
}

// The four log lines of one selection, in the order driver, device, port, while an entry's text in
// the list has the port first and the device right behind it.
std::vector<std::string> SelectionLines(const std::string& driver, const std::string& device, const std::string& port) {
    return {Ansi("Выбрано устройство вывода:"), Ansi("  Драйвер: ") + driver, Ansi("  Устройство: ") + device,
            Ansi("  Порт: ") + port};
}

// The log's texts after the start line.
std::vector<std::string> LoggedAfterStart(const PenrouteRunner& run) {
    std::vector<std::string> lines = steps::LogTexts(run.ReadText("Penroute.log"));
    if (!lines.empty()) lines.erase(lines.begin());
    return lines;
}

// Runs penroute_rawprint with arguments; its exit code.
DWORD RawPrint(const std::string& args) {
    std::string cmd = "\"" + TestBinDir() + "\\penroute_rawprint.exe\" " + args;
    // CreateProcess wants a writable, zero-terminated command line, and the copied characters come
    // without their terminator.
    std::vector<char> line(cmd.begin(), cmd.end());
    line.push_back('\0');
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // 99 means the helper did not start, and 98 below that its exit code could not be read. One
    // still running after 20 seconds gives STILL_ACTIVE (259), so a caller comparing with 0 sees
    // each of these as a failure.
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi)) return 99;
    WaitForSingleObject(pi.hProcess, 20000);
    DWORD code = 98;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return code;
}

// Holds no runner: each test makes its own, because queues or devices have to be prepared before
// the program starts, and one test needs two runs with different profiles.
class PlotterTest : public testing::Test {
protected:
    void SetUp() override {
        std::string why;
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // the print system.
        if (!print::Available(&why)) FAIL() << why;
        print::ClearJobs();
    }
};

// Each value is a driver followed by its ports: "HPGL,LPT1:,COM2:" must give the entries LPT1:Plan
// and COM2:Plan, while "DRV" alone has no port and must give none.
TEST_F(PlotterTest, APreparedDeviceListGivesOneEntryPerPortEachWithItsDriver) {
    WriteProfileStringA("devices", "Plan", "HPGL,LPT1:,COM2:");
    WriteProfileStringA("devices", "Bare", "DRV,FILE");
    WriteProfileStringA("devices", "NoPort", "DRV");
    struct Cleanup {   // the prepared devices go whatever fails, or they spoil the next tests
        ~Cleanup() {
            for (const char* key : {"Plan", "Bare", "NoPort"}) WriteProfileStringA("devices", key, nullptr);
        }
    } cleanup;
    // Declared after cleanup, so it is destroyed before the prepared devices are removed.
    PenrouteRunner run;
    run.WriteProfile(std::string("[Options]\r\n") + kLoggingOn);
    ASSERT_TRUE(run.Start());
    const std::vector<std::string> texts = ComboTexts(run);
    // A missing text gives texts.size(), which the ASSERT_LT lines catch before the value is used
    // as an index.
    auto at = [&](const char* text) { return std::find(texts.begin(), texts.end(), text) - texts.begin(); };
    const ptrdiff_t lpt = at("LPT1:Plan"), com = at("COM2:Plan"), file = at("FILE:Bare");
    ASSERT_LT(lpt, (ptrdiff_t)texts.size());
    ASSERT_LT(com, (ptrdiff_t)texts.size());
    ASSERT_LT(file, (ptrdiff_t)texts.size());
    EXPECT_EQ(com, lpt + 1);
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return t.find("NoPort") != std::string::npos; }), 0);
    // The order matters: FILE: is chosen last, and the saved port is compared with it at the end.
    const struct {
        ptrdiff_t index;
        std::vector<std::string> lines;
    } choices[] = {{lpt, SelectionLines("HPGL", "Plan", "LPT1:")}, {com, SelectionLines("HPGL", "Plan", "COM2:")},
                   {file, SelectionLines("DRV", "Bare", "FILE:")}};
    for (const auto& choice : choices) {
        // The log keeps growing, so the lines already there are counted and cut off below, leaving
        // only what this choice added.
        const size_t before = LoggedAfterStart(run).size();
        Choose(run, (int)choice.index);
        run.Settle();
        std::vector<std::string> lines = LoggedAfterStart(run);
        lines.erase(lines.begin(), lines.begin() + before);
        EXPECT_EQ(lines, choice.lines);
    }
    run.Close();
    char port[64] = "";
    GetPrivateProfileStringA("Default Driver", "Port", "", port, sizeof port, run.IniPath().c_str());
    EXPECT_STREQ(port, "FILE:") << "the last choice is saved";
}

TEST_F(PlotterTest, ASavedPlotterStillOfferedIsSelectedSilentlyAGoneOneGivesTheFirstEntry) {
    const std::string q = print::QueueName();
    {
        PenrouteRunner run;
        run.WriteProfile(print::ProfileWithPlotter(kLoggingOn));
        ASSERT_TRUE(run.Start());
        const std::vector<std::string> texts = ComboTexts(run);
        ASSERT_GE(Selected(run), 0);
        // The entry is the port joined to the device without a separator: for a queue named P the
        // port is CUPS:P and the text CUPS:PP.
        EXPECT_EQ(texts[Selected(run)], "CUPS:" + q + q);
        EXPECT_TRUE(LoggedAfterStart(run).empty());
        run.Close();
    }
    PenrouteRunner run;
    // No queue is called Gone, so the program must fall back to entry 0 and, unlike the silent
    // start above, log that selection.
    run.WriteProfile(std::string("[Options]\r\n") + kLoggingOn +
                     "[Default Driver]\r\nName=Gone\r\nFile=wineps.drv\r\nPort=CUPS:Gone\r\n");
    ASSERT_TRUE(run.Start());
    EXPECT_EQ(Selected(run), 0);
    // The port holds a colon in the middle: device and port come from beside the entry's text.
    EXPECT_EQ(LoggedAfterStart(run), SelectionLines("wineps.drv", q, "CUPS:" + q));
    run.Close();
}

// Renamed in the print system while Penroute runs: Wine reads the print system's queues only
// when the first program of a session loads its printing library, so the rename reaches the
// running program's system list as it does on Windows, by the old printer leaving it.
TEST_F(PlotterTest, ARenamedPrinterIsReportedAsADamagedDriver) {
    const std::string q = print::QueueName(), renamed = q + "_Renamed", other = "Penroute_Other";
    // The second queue gives the program something to fall back to once the first is gone. It must
    // exist before the start to be in the program's list.
    ASSERT_TRUE(print::Request("add-raw " + other));
    PenrouteRunner run;
    run.WriteProfile(print::ProfileWithPlotter(kLoggingOn));
    ASSERT_TRUE(print::StartWithHook(run));
    const std::vector<std::string> texts = ComboTexts(run);
    ASSERT_EQ(texts.size(), 2u) << "both queues offered";
    ASSERT_TRUE(print::Request("delete " + q));
    ASSERT_TRUE(print::Request("add-raw " + renamed));
    // The requests above change only the print system; this removes the old printer from the
    // system list that the running program sees.
    ASSERT_EQ(RawPrint("delete " + q), 0u);
    const std::string path = run.PathOf("A.PLT");
    ASSERT_TRUE(print::WriteFileBytes(path, "IN;"));
    ASSERT_TRUE(print::QueueFile(run, path));
    // From here on the checks are EXPECT, so a mismatch still reaches the requests at the end that
    // restore the queues.
    EXPECT_TRUE(run.WaitUntil([&] { return print::QueueCount(run) == 0; }, 15000));
    // The log must show the job with its old plotter first, then the switch to the remaining one,
    // then the error. The file leaves the queue unsent and stays on disk.
    std::vector<std::string> expected = {Ansi("Буферизация: ") + path, Ansi("  Драйвер: wineps.drv"),
                                         Ansi("  Устройство: ") + q, Ansi("  Порт: CUPS:") + q};
    for (const std::string& line : SelectionLines("wineps.drv", other, "CUPS:" + other)) expected.push_back(line);
    expected.push_back("Error: " + Ansi("Выбранный драйвер плоттера испорчен."));
    EXPECT_EQ(LoggedAfterStart(run), expected);
    EXPECT_TRUE(print::FileExists(path));
    EXPECT_TRUE(print::Jobs().empty());
    run.Close();
    EXPECT_TRUE(print::Request("delete " + renamed));
    EXPECT_TRUE(print::Request("delete " + other));
    // The other tests print to this queue, so it is put back under its old name.
    EXPECT_TRUE(print::Request("add-raw " + q));
}

// A queue with a driver types a plot as text and prints a listing of it, unless raw-default.
TEST_F(PlotterTest, AQueueWithADriverPassesThePlotOnlyWithRawDefault) {
    const std::string q = "Penroute_Driver";
    ASSERT_TRUE(print::Request("add-driver " + q));
    const std::string plot = "IN;SP1;PU0,0;PD4000,0,4000,3000,0,3000,0,0;PU;SP0;\r\n";
    // The round without raw-default must come first, as the setting stays with the queue once
    // made.
    for (int bRaw = 0; bRaw <= 1; ++bRaw) {
        SCOPED_TRACE(bRaw ? "raw-default" : "as installed");
        if (bRaw) ASSERT_TRUE(print::Request("raw-default " + q));
        // Drops the previous round's output, so that Jobs()[0] below belongs to this round.
        print::ClearJobs();
        PenrouteRunner run;
        run.WriteProfile("[Default Driver]\r\nName=" + q + "\r\nFile=wineps.drv\r\nPort=CUPS:" + q + "\r\n");
        ASSERT_TRUE(print::StartWithHook(run));
        const std::string path = run.PathOf("PLOT.PLT");
        ASSERT_TRUE(print::WriteFileBytes(path, plot));
        ASSERT_TRUE(print::QueueFile(run, path));
        EXPECT_TRUE(run.WaitUntil([&] { return print::QueueCount(run) == 0; }, 15000));
        // Without raw-default both outcomes are accepted, no job at all or one that differs from
        // the plot; with it the job must arrive and match byte for byte.
        const bool bArrived = print::WaitForJobs(1, 15000);
        Sleep(200);
        if (bRaw) {
            ASSERT_TRUE(bArrived);
            EXPECT_TRUE(print::Jobs()[0] == plot);
        } else if (bArrived) {
            EXPECT_FALSE(print::Jobs()[0] == plot) << "a driver queue without raw-default sent the plot";
        }
        run.Close();
    }
    print::Request("delete " + q);
    print::Request("cancel-all");
}
}  // namespace
