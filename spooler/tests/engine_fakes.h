// Scripted stand-ins around the spool engine: a host with a list of queue entries and the
// program's own texts (read from Penroute.exe), a printer and a file store that record every
// call and fail the calls they are told to.
#pragma once
#include "PenrouteRunner.h"
#include "TestBytes.h"
#include "SpoolEngine.h"
#include <algorithm>
#include <map>
#include <string>
#include <vector>

struct FakeEntry {
    std::string text;
    size_t data = 0;
    bool selected = false;
};

class FakeHost : public CSpoolHost {
public:
    std::vector<FakeEntry> queue;
    std::vector<std::string> log, messages, shown;   // log lines, message boxes, 1019's texts
    int bPaused = 0, bLogging = 0, bDelete = 0, bPauseBetween = 0, bLogFailed = 0;
    int bConfirm = 1, nConfirmations = 0, bPlotterOffered = 1, nPlotterChecks = 0;
    int nInvalidates = 0, nErases = 0, bModified = 0;
    bool bRefuseAdd = false, bRefuseData = false, bNoJobName = false;
    std::string driver = "wineps.drv", device = "Plotter", port = "CUPS:Plotter";

    int GetQueueCount() override { return (int)queue.size(); }
    int GetQueueText(int i, std::string* p) override;
    int GetQueueData(int i, size_t* p) override;
    int AddQueueEntry(const std::string& name) override;
    int SetQueueData(int i, size_t data) override;
    void DeleteQueueEntry(int i) override;
    void ResetQueue() override { queue.clear(); }
    int IsQueueEntrySelected(int i) override { return i < (int)queue.size() && queue[i].selected; }
    void ShowFileName(const std::string& name) override { shown.push_back(name); }
    void SetQueueModified(int b) override { bModified = b; }
    int IsPaused() override { return bPaused; }
    void RequestPause() override { bPaused = 1; }
    int IsLogging() override { return bLogging; }
    int DeleteAfterSpooling() override { return bDelete; }
    int PauseAfterEachFile() override { return bPauseBetween; }
    void WriteLog(const std::string& text) override { if (bLogging) log.push_back(text); }
    int TakeLogFailure() override { int b = bLogFailed; bLogFailed = 0; return b; }
    int LoadText(UINT nID, std::string* pText) override;
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    int Confirm(UINT nID) override { ++nConfirmations; return bConfirm; }
    void GetPlotter(std::string* a, std::string* b, std::string* c) override { *a = driver; *b = device; *c = port; }
    int CheckPlotter() override { ++nPlotterChecks; return bPlotterOffered; }
    void InvalidateProgress(int bErase) override { (bErase ? nErases : nInvalidates)++; }
    std::vector<std::string> kept;   // sent files remembered as staying
    int KeepSentFile(const std::string& path, const SFileStamp&) override {
        if (std::find(kept.begin(), kept.end(), path) != kept.end()) return 0;
        kept.push_back(path);
        return 1;
    }

    std::vector<std::string> Names() const;
};

// One call kind of a seam fails from its n-th call on (1-based; 0: never).
struct Failure {
    int nAt = 0;
    bool Hits(int nCall) const { return nAt > 0 && nCall >= nAt; }
};

class FakePrinter : public CPrintSeam {
public:
    Failure open, start, write, shortWrite, end;
    std::vector<std::string> calls;     // "open NAME", "start NAME", "write N", "abort", "end", "close"
    std::vector<std::string> jobs;      // the bytes of every document ended with success
    std::string current;
    int bEndResult = 0, nPending = 0;
    int nOpen = 0, nStart = 0, nWrite = 0, nEnd = 0, nOpenHandles = 0, nStarted = 0;

    int Open(const std::string& printer, HANDLE* ph) override;
    int StartRawDoc(HANDLE h, const std::string& name) override;
    int Write(HANDLE h, const void* p, uint32_t n, uint32_t* pWritten) override;
    void Abort(HANDLE h) override { calls.push_back("abort"); current.clear(); }
    void BeginEndDoc(HANDLE h) override;
    int EndDocDone(HANDLE h, uint32_t nWaitMs, int* pbEnded) override;
    int nEndPolls = 0;        // polls an end stays pending (waits that are not INFINITE)
    void Close(HANDLE h) override { calls.push_back("close"); --nOpenHandles; }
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

    EFileOpen Open(const std::string& path, HANDLE* ph) override;
    int Size(HANDLE h, long long* pn) override;
    int Read(HANDLE h, void* p, uint32_t n, uint32_t* pGot) override;
    int Stamp(HANDLE h, SFileStamp* pStamp) override { return StampOf(m_open[h].path, pStamp); }
    int StampOf(const std::string& path, SFileStamp* pStamp) override;
    void Close(HANDLE h) override { --nOpenHandles; m_open.erase(h); }
    int Delete(const std::string& path) override;

private:
    struct Open_ { std::string path; size_t pos; };
    std::map<HANDLE, Open_> m_open;
    int m_nNext = 1;
};

// Steps until the engine answers 0 (or 10000 steps); the number of steps taken.
int RunSteps(CSpoolEngine& engine, int bStop = 0);
// A text of the program's string table, in the ANSI code page.
std::string Text(UINT nID);
