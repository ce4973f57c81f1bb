// The engine tests' stand-ins.
#include "engine_fakes.h"
#include "resource.h"
#include <windows.h>
#include <cstring>
#include <random>

namespace {
// Loaded once, on the first call, and kept for the life of the process. The program must lie in
// the folder of the test executable; as a data file it only gives its resources and none of its
// code runs.
HMODULE ProgramResources() {
    static HMODULE hExe = [] {
        char path[MAX_PATH] = "";
        GetModuleFileNameA(nullptr, path, MAX_PATH);
        std::string dir = path;
        dir = dir.substr(0, dir.find_last_of('\\'));
        return LoadLibraryExA((dir + "\\Penroute.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    }();
    return hExe;
}
}  // namespace

std::string Text(unsigned nID) {
    const wchar_t* p = nullptr;
    // With a buffer size of 0, LoadStringW stores a pointer to the resource itself in p. That text
    // need not end in NUL, so both conversions pass its length n.
    int n = LoadStringW(ProgramResources(), nID, (LPWSTR)&p, 0);
    if (n <= 0) return std::string();
    int bytes = WideCharToMultiByte(CP_ACP, 0, p, n, nullptr, 0, nullptr, nullptr);
    std::string text(bytes, '\0');
    WideCharToMultiByte(CP_ACP, 0, p, n, &text[0], bytes, nullptr, nullptr);
    return text;
}

int FakeHost::LoadText(unsigned nID, std::string* pText) {
    if (nID == IDS_JOB_NAME && bNoJobName) return 0;
    *pText = Text(nID);
    return pText->empty() ? 0 : 1;
}

// As the window's refresh: with no plotter left, the choice is emptied.
int FakeHost::RecheckPlotter() {
    ++nPlotterChecks;
    // Emptying the choice is separate from the answer: bPlotterOffered is returned whether or not
    // the plotter is gone.
    if (bPlotterGone && pEngine) pEngine->SetPlotter(SPlotterChoice());
    return bPlotterOffered;
}

TestEngine::TestEngine(FakeHost* pHost, FakePrinter* pPrinter, FakeFiles* pFiles)
    : CSpoolEngine(&pHost->queue, pHost, pPrinter, pFiles, &pHost->watch) {
    pHost->pEngine = this;
    SetPlotter(SPlotterChoice{"wineps.drv", "Plotter", "CUPS:Plotter"});
}

void TestEngine::Flags(int bLog, int bDelete, int bPauseBetween) {
    SSpoolOptions options = Options();
    options.m_bLog = bLog;
    options.m_bDeleteFiles = bDelete;
    options.m_bPauseBetween = bPauseBetween;
    SetOptions(options);
}

// Always answers 1; a failed open or start shows only through StartDone. A failed open records no
// "start" and leaves nStart alone, yet counts as an open handle until Close.
int FakePrinter::BeginJob(const std::string& printer, const std::string& name, SpoolHandle* ph) {
    calls.push_back("open " + printer);
    *ph = (SpoolHandle)(intptr_t)(0x100 + ++nOpen);
    ++nOpenHandles;
    m_bStartResult = 0;
    current.clear();
    bBroken = 0;
    nPending = nStartPolls;
    nFullLeft = nFullWrites;
    if (open.Hits(nOpen)) return 1;   // learnt at StartDone
    calls.push_back("start " + name);
    if (start.Hits(++nStart)) return 1;
    m_bStartResult = 1;
    ++nStarted;
    return 1;
}

// Pending while polled (a wait of 0 ms) and polls are left; any wait sees it over, unless hung.
bool FakePrinter::Pending(uint32_t nWaitMs) {
    if (bHung) return true;
    // With nStartPolls = 2, two polls of 0 ms are answered as pending and the third sees the start
    // over.
    if (nPending > 0 && nWaitMs == 0) {
        --nPending;
        return true;
    }
    nPending = 0;
    return false;
}

int FakePrinter::StartDone(SpoolHandle h, uint32_t nWaitMs, int* pbStarted) {
    if (Pending(nWaitMs)) return 0;
    *pbStarted = m_bStartResult;
    return 1;
}

EPrintWrite FakePrinter::Write(SpoolHandle h, const void* p, uint32_t n) {
    if (bBroken) return kWriteFailed;
    // With nFullWrites = 2, two calls answer full, unrecorded and not counted in nWrite; the third
    // is taken and reloads the count for the next write.
    if (nFullLeft > 0) {
        --nFullLeft;
        return kWriteFull;
    }
    nFullLeft = nFullWrites;
    calls.push_back("write " + std::to_string(n));
    ++nWrite;
    if (write.Hits(nWrite)) {
        bBroken = 1;
        return kWriteTaken;
    }
    // A short write loses its last byte but is still answered as taken; bBroken makes the next
    // write or the end fail.
    const uint32_t taken = shortWrite.Hits(nWrite) ? n - 1 : n;
    if (taken != n) bBroken = 1;
    current.append((const char*)p, taken);
    return kWriteTaken;
}

void FakePrinter::BeginEndDoc(SpoolHandle h) {
    calls.push_back("end");
    // The result is settled here, and EndDocDone only hands it over once nEndPolls is used up.
    bEndResult = end.Hits(++nEnd) || bBroken ? 0 : 1;
    if (bEndResult) jobs.push_back(current);
    nPending = nEndPolls;
}

int FakePrinter::EndDocDone(SpoolHandle h, uint32_t nWaitMs, int* pbEnded) {
    if (Pending(nWaitMs)) return 0;
    *pbEnded = bEndResult;
    return 1;
}

EFileOpen FakeFiles::Open(const std::string& path, SpoolHandle* ph) {
    // Checked before existence: a count of 2 refuses two opens, and the third goes on to the
    // checks below.
    if (held[path] > 0) {
        --held[path];
        return kFileHeld;
    }
    if (bDenied || !files.count(path)) return kFileOpenFailed;
    *ph = (SpoolHandle)(intptr_t)(m_nNext++);
    m_open[*ph] = {path, 0};
    ++nOpenHandles;
    return kFileOpened;
}

int FakeFiles::Size(SpoolHandle h, long long* pn) {
    if (bSizeFails) return 0;
    const std::string& path = m_open[h].path;
    *pn = sizes.count(path) ? sizes[path] : (long long)files[path].size();
    return 1;
}

int FakeFiles::Read(SpoolHandle h, void* p, uint32_t n, uint32_t* pGot) {
    if (read.Hits(++nRead)) return 0;
    Open_& f = m_open[h];
    const std::string& bytes = files[f.path];
    // The inner min stops the subtraction from wrapping if the position is past the end. With 10
    // bytes, position 8 and n = 4, got is 2.
    size_t got = std::min<size_t>(n, bytes.size() - std::min(f.pos, bytes.size()));
    memcpy(p, bytes.data() + f.pos, got);
    f.pos += got;
    *pGot = (uint32_t)got;
    // Growth follows the copy, so only the next read sees it, even after a read that got 0 bytes.
    // The write time moves too, which changes the stamp.
    if (growth.count(f.path)) {
        files[f.path].append(growth[f.path], 'g');
        ++times[f.path];
    }
    return 1;
}

int FakeFiles::StampOf(const std::string& path, SFileStamp* pStamp) {
    if (!files.count(path)) return 0;
    pStamp->nSize = sizes.count(path) ? sizes[path] : (long long)files[path].size();
    pStamp->nWriteTime = times.count(path) ? times[path] : 0;
    return 1;
}

int FakeFiles::Delete(const std::string& path) {
    if (bDeleteFails) return 0;
    deleted.push_back(path);
    return files.erase(path) ? 1 : 0;
}

// The step that answers 0 is not counted; a result of 10000 means the engine was still going.
int RunSteps(CSpoolEngine& engine, int bStop) {
    int n = 0;
    while (n < 10000 && engine.SpoolStep(bStop)) ++n;
    return n;
}

