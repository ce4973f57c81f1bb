// Scripted stand-ins around the spool engine: the in-memory queue, notices that record what the
// user would see and give the program's own texts (read from Penroute.exe), a printer and a file
// store that record every call and fail the calls they are told to.
#pragma once
#include "PenrouteRunner.h"
#include "TestBytes.h"
#include "SpoolEngine.h"
#include "QueueList.h"
#include <algorithm>
#include <map>
#include <string>
#include <vector>

// The shared in-memory queue, which can be told to refuse an entry or its number.
class FakeQueue : public CMemoryQueueList {
public:
    bool bRefuseAdd = false, bRefuseData = false;
    int Add(const std::string& text) override { return bRefuseAdd ? -1 : CMemoryQueueList::Add(text); }
    int SetData(int i, size_t data) override { return bRefuseData ? 0 : CMemoryQueueList::SetData(i, data); }
};

class CSpoolEngine;

// What the user would see, recorded; the queue and the folder watch beside it.
class FakeHost : public CSpoolNotices {
public:
    FakeQueue queue;
    CFolderWatch watch;
    CSpoolEngine* pEngine = nullptr;   // the engine these notices serve (TestEngine sets it)
    std::vector<std::string> log, messages, shown;   // log lines, message boxes, 1019's texts
    std::vector<int> pauses;                         // the pause states shown
    int bConfirm = 1, nConfirmations = 0, bPlotterOffered = 1, nPlotterChecks = 0, nBeeps = 0;
    int nInvalidates = 0, nErases = 0, bModified = 0;
    bool bNoJobName = false;
    bool bPlotterGone = false;   // the plotter list's refresh finds no plotter at all

    int LoadText(unsigned nID, std::string* pText) override;
    void WriteLog(const std::string& text) override { log.push_back(text); }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    int Confirm(unsigned) override { ++nConfirmations; return bConfirm; }
    void Beep() override { ++nBeeps; }
    void ShowFileName(const std::string& name) override { shown.push_back(name); }
    void ShowProgress(int bErase) override { (bErase ? nErases : nInvalidates)++; }
    void ShowPaused(int bPaused) override { pauses.push_back(bPaused); }
    void ShowQueueState(int bHasEntries) override { bModified = bHasEntries; }
    int RecheckPlotter() override;

    std::vector<std::string> Names() const { return queue.Names(); }
};

// One call kind of a seam fails from its n-th call on (1-based; 0: never).
struct Failure {
    int nAt = 0;
    bool Hits(int nCall) const { return nAt > 0 && nCall >= nAt; }
};

// Records the calls as the print system would see them ("open NAME", "start NAME", "write N",
// "abort", "end", "close"). A write that fails is taken (queued) and fails the job: the engine
// learns it at the next write or at the end, as from a sender that writes in the background.
class FakePrinter : public CPrintSeam {
public:
    Failure open, start, write, shortWrite, end;
    std::vector<std::string> calls;
    std::vector<std::string> jobs;      // the bytes of every document ended with success
    std::string current;
    int bEndResult = 0, bBroken = 0;
    int nOpen = 0, nStart = 0, nWrite = 0, nEnd = 0, nOpenHandles = 0, nStarted = 0;
    int nStartPolls = 0, nEndPolls = 0;   // polls a start or end stays pending (waits of 0 ms)
    int nFullWrites = 0;                  // writes answered "full" before the next one is taken
    bool bHung = false;                   // a print system that never answers: nothing is over
    int nPending = 0, nFullLeft = 0;

    int BeginJob(const std::string& printer, const std::string& jobName, SpoolHandle* ph) override;
    int StartDone(SpoolHandle h, uint32_t nWaitMs, int* pbStarted) override;
    EPrintWrite Write(SpoolHandle h, const void* p, uint32_t n) override;
    void Abort(SpoolHandle h) override { calls.push_back("abort"); current.clear(); bBroken = 1; }
    void BeginEndDoc(SpoolHandle h) override;
    int EndDocDone(SpoolHandle h, uint32_t nWaitMs, int* pbEnded) override;
    void Close(SpoolHandle h) override { calls.push_back("close"); --nOpenHandles; }

private:
    int m_bStartResult = 0;
    bool Pending(uint32_t nWaitMs);
};

class FakeFiles : public CFileSeam {
public:
    std::map<std::string, std::string> files;
    std::map<std::string, int> held;    // opens refused as held elsewhere, per path
    std::map<std::string, long long> sizes;   // sizes told instead of the real ones
    std::map<std::string, unsigned long long> times;   // last-write times (0 unless set)
    // A writer still at it: the file grows by this many bytes at every read of it.
    std::map<std::string, size_t> growth;
    bool bDenied = false, bSizeFails = false, bDeleteFails = false;
    Failure read;
    int nRead = 0, nOpenHandles = 0;
    std::vector<std::string> deleted;

    EFileOpen Open(const std::string& path, SpoolHandle* ph) override;
    int Size(SpoolHandle h, long long* pn) override;
    int Read(SpoolHandle h, void* p, uint32_t n, uint32_t* pGot) override;
    int Stamp(SpoolHandle h, SFileStamp* pStamp) override { return StampOf(m_open[h].path, pStamp); }
    int StampOf(const std::string& path, SFileStamp* pStamp) override;
    void Close(SpoolHandle h) override { --nOpenHandles; m_open.erase(h); }
    int Delete(const std::string& path) override;

private:
    struct Open_ { std::string path; size_t pos; };
    std::map<SpoolHandle, Open_> m_open;
    int m_nNext = 1;
};

// The engine over the stand-ins, with the plotter "Plotter" on "CUPS:Plotter" chosen.
class TestEngine : public CSpoolEngine {
public:
    TestEngine(FakeHost* pHost, FakePrinter* pPrinter, FakeFiles* pFiles);
    // The three options the engine goes by.
    void Flags(int bLog, int bDelete, int bPauseBetween = 0);
};

// Steps until the engine answers 0 (or 10000 steps); the number of steps taken.
int RunSteps(CSpoolEngine& engine, int bStop = 0);
// A text of the program's string table, in the ANSI code page.
std::string Text(unsigned nID);
