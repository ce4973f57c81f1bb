// penroute_bench: Penroute's sending measured against a plain loop of raw writes, through the
// same queue of the private print system (run by spooler/bench/run-bench.sh).
//   1. the plain loop: 28672-byte WritePrinter calls, StartDoc to the end of EndDoc (three
//      rounds of it and of 2., in turn);
//   2. Penroute itself, a running copy fed through its test hook: from queuing the file until
//      the queue is empty, while another thread sends the window a message every 10 ms and
//      records how long each answer takes;
//   3. the spool engine in-process over the real seams, each idle step timed.
//   4. with SMALL-FILES, that many files of 16 KiB through the engine, each step timed by kind.
// Usage: penroute_bench PRINTER [MiB [SMALL-FILES]]   (default 200 MiB, no small files)
#include "PenrouteRunner.h"
#include "SpoolEngine.h"
#include "WinSeams.h"
#include "resource.h"
#include <winspool.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {
// Runs one generated file through three senders in turn and prints their timings. main creates the
// file, and the seconds PlainLoop returns become the yardstick for PenrouteWindow; EngineSteps
// then drives the engine by itself, with BenchHost answering its questions. They share this clock,
// in seconds, and run one after the other so that they do not compete for the queue. The file has
// to survive all three, and main removes it last.
double Now() {
    // The frequency is fixed while the system runs, so the static asks for it once.
    static LARGE_INTEGER freq = [] { LARGE_INTEGER f; QueryPerformanceFrequency(&f); return f; }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart / (double)freq.QuadPart;
}

bool MakeFile(const std::string& path, size_t bytes) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    std::vector<char> block(1 << 20);
    unsigned x = 12345;
    // A fixed seed gives the same bytes in every run, so runs stay comparable. The unsigned
    // product wraps by definition, and the shift takes the better mixed middle bits.
    for (char& c : block) c = (char)((x = x * 1103515245u + 12345u) >> 16);
    for (size_t done = 0; done < bytes; done += block.size()) {
        DWORD n = 0;
        // The last block is cut to fit: 2.5 MiB is written as 1, 1 and 0.5 MiB.
        WriteFile(h, block.data(), (DWORD)std::min(block.size(), bytes - done), &n, nullptr);
    }
    CloseHandle(h);
    return true;
}

double PlainLoop(const std::string& printer, const std::string& path) {
    HANDLE hFile = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE hPrinter = nullptr;
    if (hFile == INVALID_HANDLE_VALUE || !OpenPrinterA((char*)printer.c_str(), &hPrinter, nullptr)) return -1;
    DOC_INFO_1A info{(char*)"penroute_bench plain loop", nullptr, (char*)"RAW"};
    // The clock starts after both handles are open, so opening them is not part of the result.
    const double t0 = Now();
    StartDocPrinterA(hPrinter, 1, (BYTE*)&info);
    std::vector<char> buffer(kSpoolChunk);
    DWORD got = 0, written = 0;
    while (ReadFile(hFile, buffer.data(), kSpoolChunk, &got, nullptr) && got > 0)
        WritePrinter(hPrinter, buffer.data(), got, &written);
    EndDocPrinter(hPrinter);
    const double seconds = Now() - t0;
    ClosePrinter(hPrinter);
    CloseHandle(hFile);
    return seconds;
}

// Notices nobody sees, but for a message box's text on stderr.
class BenchNotices : public CSpoolNotices {
public:
    int LoadText(unsigned nID, std::string* p) override { *p = nID == IDS_JOB_NAME ? "Penroute: " : "text"; return 1; }
    void WriteLog(const std::string&) override {}
    void ShowMessage(const std::string& text) override { fprintf(stderr, "engine: %s\n", text.c_str()); }
    int Confirm(unsigned) override { return 1; }
    void Beep() override {}
    void ShowFileName(const std::string&) override {}
    void ShowProgress(int) override {}
    void ShowPaused(int) override {}
    void ShowQueueState(int) override {}
    int RecheckPlotter() override { return 1; }
};

void EngineSteps(const std::string& printer, const std::string& dir, const std::string& name) {
    CMemoryQueueList queue;
    BenchNotices notices;
    CWinspoolPrinter seam;
    CWin32Files files;
    CSpoolEngine engine(&queue, &notices, &seam, &files);
    engine.SetPlotter(SPlotterChoice{"wineps.drv", printer, "CUPS:" + printer});
    engine.AppendToQueue(dir, name);
    std::vector<double> steps;
    const double t0 = Now();
    for (;;) {
        const double s = Now();
        const int more = engine.SpoolStep(0);
        steps.push_back((Now() - s) * 1000);
        if (more) continue;
        if (!engine.m_bSpooling) break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);   // the end's notice, or a look
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    }
    const double total = Now() - t0;
    const double last = *std::max_element(steps.end() - std::min<size_t>(4, steps.size()), steps.end());
    std::vector<double> chunks(steps.begin() + std::min<size_t>(1, steps.size()),
                               steps.end() - std::min<size_t>(4, steps.size()));
    std::sort(chunks.begin(), chunks.end());
    const double over5 = (double)std::count_if(chunks.begin(), chunks.end(), [](double v) { return v > 5; });
    printf("engine in-process: %.2f s, %zu steps; chunk steps: median %.3f ms, p99 %.3f ms, max %.3f ms, "
           "%g over 5 ms; the first step %.3f ms; the longest of the last steps (the end) %.3f ms\n",
           total, steps.size(), chunks.empty() ? 0 : chunks[chunks.size() / 2],
           chunks.empty() ? 0 : chunks[chunks.size() * 99 / 100], chunks.empty() ? 0 : chunks.back(), over5,
           steps.empty() ? 0 : steps[0], last);
}

// Many small files in one run of the engine: every step timed by what it did, to show which
// step of a job keeps the window waiting when jobs follow each other quickly.
void SmallFileSteps(const std::string& printer, const std::string& dir, int count) {
    CMemoryQueueList queue;
    BenchNotices notices;
    CWinspoolPrinter seam;
    CWin32Files files;
    CSpoolEngine engine(&queue, &notices, &seam, &files);
    engine.SetPlotter(SPlotterChoice{"wineps.drv", printer, "CUPS:" + printer});
    for (int i = 0; i < count; ++i) {
        const std::string name = "SMALL" + std::to_string(i) + ".PLT";
        MakeFile(dir + "\\" + name, 16384);
        engine.AppendToQueue(dir, name);
    }
    const char* kinds[] = {"start (take the file, ask for the job)", "send (the start's outcome, a chunk, ask for the end)",
                           "finish (the end's outcome, delete, close)"};
    std::vector<double> steps[3];
    const double t0 = Now();
    for (;;) {
        const int bBefore = engine.m_bSpooling;
        const double s = Now();
        const int more = engine.SpoolStep(0);
        const double ms = (Now() - s) * 1000;
        steps[!bBefore ? 0 : engine.m_bSpooling ? 1 : 2].push_back(ms);
        if (more) continue;
        if (!engine.m_bSpooling && queue.Count() == 0) break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    }
    printf("engine, %d files of 16 KiB: %.2f s\n", count, Now() - t0);
    for (int k = 0; k < 3; ++k) {
        std::vector<double>& v = steps[k];
        std::sort(v.begin(), v.end());
        const long over5 = (long)std::count_if(v.begin(), v.end(), [](double ms) { return ms > 5; });
        printf("  %s: %zu steps, median %.3f ms, max %.3f ms, %ld over 5 ms\n", kinds[k], v.size(),
               v.empty() ? 0 : v[v.size() / 2], v.empty() ? 0 : v.back(), over5);
    }
    for (int i = 0; i < count; ++i) DeleteFileA((dir + "\\SMALL" + std::to_string(i) + ".PLT").c_str());
}

void PenrouteWindow(const std::string& path, double plainSeconds, double megabytes) {
    SetEnvironmentVariableA("PENROUTE_TEST_QUEUE", "1");
    PenrouteRunner run;
    run.WriteProfile("[Default Driver]\r\nName=" + std::string(getenv("PENROUTE_PLOTTER_QUEUE") ? getenv("PENROUTE_PLOTTER_QUEUE") : "") +
                     "\r\nFile=wineps.drv\r\nPort=CUPS:" + (getenv("PENROUTE_PLOTTER_QUEUE") ? getenv("PENROUTE_PLOTTER_QUEUE") : "") + "\r\n");
    if (!run.Start()) {
        fprintf(stderr, "Penroute did not start\n");
        return;
    }
    std::atomic<bool> stop{false};
    std::vector<double> answers;
    std::thread pinger([&] {
        while (!stop) {
            const double s = Now();
            DWORD_PTR result;
            SendMessageTimeoutA(run.Frame(), WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
            answers.push_back((Now() - s) * 1000);
            Sleep(10);
        }
    });
    HWND hQueue = run.FormControl(1009);
    // Sends one file through the running copy: the time from queuing it until the queue is empty.
    auto send = [&](const std::string& file) {
        COPYDATASTRUCT data{0x51545250, (DWORD)file.size() + 1, (void*)file.c_str()};
        const double t0 = Now();
        SendMessageA(run.View(), WM_COPYDATA, 0, (LPARAM)&data);
        while (SendMessageA(hQueue, LB_GETCOUNT, 0, 0) > 0) Sleep(2);
        return Now() - t0;
    };
    // A small plot first: the process's first job also sets up its link to the print system,
    // once, which the plain loop's process did before it was timed.
    const std::string warmup = path.substr(0, path.find_last_of('\\') + 1) + "WARMUP.PLT";
    MakeFile(warmup, 1024);
    const double first = send(warmup);
    DeleteFileA(warmup.c_str());
    const double seconds = send(path);
    stop = true;
    pinger.join();
    run.Close();
    std::sort(answers.begin(), answers.end());
    printf("         Penroute: %.2f s, %.1f MiB/s, %.0f %% of the plain loop (its first job, 1 KiB: %.2f s); window "
           "answers (%zu): median %.2f ms, p99 %.2f ms, max %.1f ms\n", seconds, megabytes / seconds,
           100 * plainSeconds / seconds, first, answers.size(),
           answers.empty() ? 0 : answers[answers.size() / 2], answers.empty() ? 0 : answers[answers.size() * 99 / 100],
           answers.empty() ? 0 : answers.back());
}
}  // namespace

const int kRounds = 3;

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: penroute_bench PRINTER [MiB [SMALL-FILES]]\n");
        return 2;
    }
    const std::string printer = argv[1];
    const double megabytes = argc > 2 ? atof(argv[2]) : 200;
    char temp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, temp);
    const std::string dir = std::string(temp) + "penroute-bench";
    CreateDirectoryA(dir.c_str(), nullptr);
    const std::string path = dir + "\\BENCH.PLT";
    if (!MakeFile(path, (size_t)(megabytes * 1048576))) return 1;
    // Rounds of the plain loop and Penroute in turn: the machine's noise shows in their spread.
    for (int round = 1; round <= kRounds; ++round) {
        const double plain = PlainLoop(printer, path);
        printf("round %d: plain loop: %.2f s, %.1f MiB/s\n", round, plain, megabytes / plain);
        fflush(stdout);
        PenrouteWindow(path, plain, megabytes);
        fflush(stdout);
    }
    EngineSteps(printer, dir, "BENCH.PLT");
    DeleteFileA(path.c_str());
    fflush(stdout);
    if (argc > 3) SmallFileSteps(printer, dir, atoi(argv[3]));
    RemoveDirectoryA(dir.c_str());
    return 0;
}
