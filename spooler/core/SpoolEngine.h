// The spool queue and the raw print engine, as plain C++ owned by the view.
//
// Contents:
//   CSpoolEngine - the queue operations, pausing and SpoolStep, one step per idle call
//
// Its seams: the queue's list (QueueList.h), what the user sees (SpoolNotices.h), the print
// spooler and the files (SpoolSeams.h), and the watched folder's memory (FolderWatch.h, none
// without a watched folder). It keeps a copy of the options and of the chosen plotter, which the
// program replaces when they change, and the pause state.
//
// Conventions: the list's entries are the queue, top to bottom; an entry's number indexes the
// directory table m_arrDirs and is checked against it before use. Byte counts are 64-bit, files
// of 2 GiB or more are refused (message 104). Steps answer 1 when the idle pass should call
// again soon. The print seam works in the background (SpoolSeams.h): a job's start and end are
// asked for and learnt at a later step, and a chunk the seam has no room for is offered again;
// meanwhile steps answer 0 and the seam's notice brings the next one. m_bSpooling is 1 from the
// start's request to the end's outcome. A stop waits for the seam at most kStopWaitMs (a print
// system may hang); what is left of it then finishes at later steps. A file is deleted only
// after the print system took the whole job: under Wine a job reaches the print system when its
// document ends, so the end is checked and a failed end is a failed job. A file whose size or
// last-write time changed while it was sent is not deleted (its writer was still at it); one
// that could not be deleted is remembered by the folder watch.
#pragma once
#include "FolderWatch.h"
#include "QueueList.h"
#include "SpoolNotices.h"
#include "SpoolOptions.h"
#include "SpoolSeams.h"
#include <memory>
#include <string>
#include <vector>

const uint32_t kSpoolChunk = 28672;      // bytes sent per step
const uint32_t kSpoolBufferSize = 28674; // the transfer buffer, two more than a chunk
const size_t kMaxDocField = 255;         // the job name and printer name fields
const long long kMaxSpoolFileSize = 0x7FFFFFFFLL;   // larger files are refused
const uint32_t kStopWaitMs = 10000;      // the longest a stop waits for the print system

class CSpoolEngine {
public:
    CSpoolEngine(CQueueList* pQueue, CSpoolNotices* pNotices, CPrintSeam* pPrinter, CFileSeam* pFiles,
                 CFolderWatch* pWatch = nullptr);
    ~CSpoolEngine();   // an open job is aborted and closed, the file closed; nothing waits

    void SetOptions(const SSpoolOptions& options) { m_options = options; }
    const SSpoolOptions& Options() const { return m_options; }
    void SetPlotter(const SPlotterChoice& plotter) { m_plotter = plotter; }
    const SPlotterChoice& Plotter() const { return m_plotter; }
    // The log could not be opened: the next step tells the user, once.
    void TellLogFailure() { m_bLogFailed = 1; }

    // Paused, nothing is sent (an open job stays open). A change is shown at once.
    int IsPaused() const { return m_bPaused; }
    void SetPaused(int bPaused);

    // Queue operations.
    void AppendToQueue(const std::string& directory, const std::string& name);
    int TakeFirstQueued();
    void RemoveFirstQueued();
    void UpdateQueueState();
    void DeleteSelected();

    // One step: opens a job, sends a chunk or ends the job. bStop ends an open job (its bytes
    // so far are printed, its file kept). 1: call again soon.
    int SpoolStep(int bStop);
    // Logs the report (and drops entry 0) or shows it and pauses. 1 when it removed entry 0.
    int ReportSpoolError(unsigned nID, const std::string& detail);

    int m_bSpooling = 0;
    std::string m_strPath;        // the file being sent
    std::string m_strFileName;    // its name, shown in control 1019
    long long m_nSize = 0, m_nRemaining = 0;
    std::vector<std::string> m_arrDirs;   // the queue's directory table

private:
    CQueueList* m_pQueue;
    CSpoolNotices* m_pNotices;
    CPrintSeam* m_pPrinter;
    CFileSeam* m_pFiles;
    CFolderWatch* m_pWatch;
    SSpoolOptions m_options;
    SPlotterChoice m_plotter;
    int m_bPaused = 0;
    int m_bLogFailed = 0;
    SpoolHandle m_hFile = nullptr;
    SpoolHandle m_hPrinter = nullptr;
    std::unique_ptr<char[]> m_pBuffer;
    int m_bJobFailed = 0;
    int m_bStarting = 0;      // the job's start goes on
    uint32_t m_nChunkReady = 0;   // bytes in the buffer the seam had no room for yet
    int m_bEnding = 0;        // the document's end goes on (the job is still open)
    int m_bEndStop = 0;       // the job was stopped before its end
    int m_bStopAsked = 0;     // a stop is not over yet: later steps finish it
    SFileStamp m_stampAtStart;   // the file as its job started: deleted only if still so
    int m_bStamped = 0;

    enum EChunk { kChunkSent, kChunkWait, kChunkLast };
    int StartFile();          // idle with a file to take: log, open, size, start its job
    int BeginJob();           // the buffer, and the printer's RAW document asked for: 1 when begun
    int FinishStart(uint32_t nWaitMs, int bStop);   // once the start is over: send, or report
    int StartFailed(int bStop);   // the plotter list rechecked, the failure reported
    EChunk SendChunk(int bStop);  // one chunk read (unless one waits) and handed over
    int EndJob(int bStop, uint32_t nWaitMs);   // closes the file and ends the document
    int FinishJob(uint32_t nWaitMs);   // the rest of it, once the end is over
    int DeleteSentFile();     // 1 unless a report already removed entry 0
    void ForgetShortcutOf(const std::string& target, int bTargetDeleted);   // the scanned shortcut
    void Log(const std::string& text);   // only with logging on
    void LogPath(unsigned nID);   // a note with the file's path, in the log only
    void LogPlotter();
    void CloseFile();
};
