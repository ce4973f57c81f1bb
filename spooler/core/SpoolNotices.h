// What the user sees of the spool engine and the intake, and the questions they answer: texts,
// the log, message boxes, the beep, the current file, the progress bar, the pause indicator,
// whether the queue holds work, the plotter list. The window is the real one
// (window/ViewNotices.h); tests record the calls.
#pragma once
#include <string>

class CSpoolNotices {
public:
    virtual ~CSpoolNotices() = default;
    virtual int LoadText(unsigned nID, std::string* pText) = 0;   // 0 when the string is missing
    virtual void WriteLog(const std::string& text) = 0;          // a line of the activity log
    virtual void ShowMessage(const std::string& text) = 0;       // a message box with OK
    virtual int Confirm(unsigned nID) = 0;                       // an OK/Cancel question: 1 for OK
    virtual void Beep() = 0;                                     // the critical-stop sound
    virtual void ShowFileName(const std::string& name) = 0;      // the file being sent (control 1019)
    virtual void ShowProgress(int bErase) = 0;                   // the bar moved, or is to be cleared
    virtual void ShowPaused(int bPaused) = 0;                    // the queue was paused or continued
    virtual void ShowQueueState(int bHasEntries) = 0;            // the queue was changed
    // The plotter list is read from the system again: 1 when the chosen plotter is still
    // offered. The window hands the engine its new choice (the first entry, or none).
    virtual int RecheckPlotter() = 0;
};
