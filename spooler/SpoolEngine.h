// The spool queue and the raw print engine, as plain C++ owned by the view.
//
// Contents:
//   CSpoolHost   - what the engine needs of the program around it: the queue's list control,
//                  the current-file text, the options, pausing, the log, texts, message boxes,
//                  the plotter and its check, the progress bar. The view is the real one.
//   CSpoolEngine - the queue operations and SpoolStep, one step per idle call
//
// Conventions: the list control's entries are the queue, top to bottom; an entry's item data
// indexes the directory table m_arrDirs and is checked against it before use. Byte counts are
// 64-bit, files of 2 GiB or more are refused (message 104). Steps answer 1 when the idle pass
// should call again soon. Ending a document may go on in the background (SpoolSeams.h): the
// job stays open meanwhile, steps answer 0 until the seam's notice, and a stop waits for it. A file is deleted only after the print system took the whole job:
// under Wine a job reaches the print system when its document ends, so the end is checked and
// a failed end is a failed job. A file whose size or last-write time changed while it was sent
// is not deleted (its writer was still at it); one that could not be deleted is remembered by
// the host for the watched folder.
#pragma once
#include "SpoolSeams.h"
#include <memory>
#include <string>
#include <vector>

const uint32_t kSpoolChunk = 28672;      // bytes sent per step
const uint32_t kSpoolBufferSize = 28674; // the transfer buffer, two more than a chunk
const size_t kMaxDocField = 255;         // the job name and printer name fields
const long long kMaxSpoolFileSize = 0x7FFFFFFFLL;   // larger files are refused

class CSpoolHost {
public:
    virtual ~CSpoolHost() = default;
    // The queue's list control (results as the list box's messages: -1 for a failure).
    virtual int GetQueueCount() = 0;
    virtual int GetQueueText(int nIndex, std::string* pText) = 0;
    virtual int GetQueueData(int nIndex, size_t* pData) = 0;   // 1 when read
    virtual int AddQueueEntry(const std::string& name) = 0;   // its index, or -1
    virtual int SetQueueData(int nIndex, size_t data) = 0;    // 1 when set
    virtual void DeleteQueueEntry(int nIndex) = 0;
    virtual void ResetQueue() = 0;
    virtual int IsQueueEntrySelected(int nIndex) = 0;
    // The rest of the program.
    virtual void ShowFileName(const std::string& name) = 0;   // control 1019
    virtual void SetQueueModified(int bModified) = 0;         // the document's modified flag
    virtual int IsPaused() = 0;
    virtual void RequestPause() = 0;
    virtual int IsLogging() = 0;
    virtual int DeleteAfterSpooling() = 0;
    virtual int PauseAfterEachFile() = 0;
    virtual void WriteLog(const std::string& text) = 0;
    virtual int TakeLogFailure() = 0;   // 1 once after the log failed to open
    virtual int LoadText(unsigned nID, std::string* pText) = 0;   // 0 when the string is missing
    virtual void ShowMessage(const std::string& text) = 0;    // a message box with OK
    virtual int Confirm(unsigned nID) = 0;  // an OK/Cancel question: 1 for OK
    virtual void GetPlotter(std::string* pDriver, std::string* pDevice, std::string* pPort) = 0;
    virtual int CheckPlotter() = 0;     // 1 when the selected plotter is still offered
    virtual void InvalidateProgress(int bErase) = 0;
    // A sent file that could not be deleted: remembered for the run so that the watched
    // folder's scan does not send it again while it is unchanged. 1 when it was not yet.
    virtual int KeepSentFile(const std::string& path, const SFileStamp& stamp) = 0;
};

class CSpoolEngine {
public:
    CSpoolEngine(CSpoolHost* pHost, CPrintSeam* pPrinter, CFileSeam* pFiles);
    ~CSpoolEngine();   // an open job is aborted, the file closed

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
    CSpoolHost* m_pHost;
    CPrintSeam* m_pPrinter;
    CFileSeam* m_pFiles;
    SpoolHandle m_hFile = nullptr;
    SpoolHandle m_hPrinter = nullptr;
    std::unique_ptr<char[]> m_pBuffer;
    int m_bJobFailed = 0;
    int m_bEnding = 0;        // the document's end goes on (the job is still open)
    int m_bEndStop = 0;       // the job was stopped before its end
    SFileStamp m_stampAtStart;   // the file as its job started: deleted only if still so
    int m_bStamped = 0;

    int StartFile();          // idle with a file to take: log, open, size, start its job
    int StartJob();           // the buffer, the printer and the RAW document: 1 when open
    int SendChunk(int bStop); // one chunk: 1 when the job goes on
    int EndJob(int bStop);    // closes the file and ends the document
    int FinishJob(uint32_t nWaitMs);   // the rest of it, once the end is over
    int DeleteSentFile();     // 1 unless a report already removed entry 0
    void LogPath(unsigned nID);   // a note with the file's path, in the log only
    void LogPlotter();
    void CloseFile();
};
