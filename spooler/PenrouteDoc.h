// The document of Penroute: it has no contents of its own (never loaded or saved, empty
// title, modified while the queue has entries). It owns the spooling options, which live in
// the program's profile file, and the activity log.
#pragma once
#include "AppFrame.h"
#include <string>

class CMainView;

class CPenrouteDoc : public CDocument {
public:
    CPenrouteDoc();
    ~CPenrouteDoc() override;

    // The options (profile section "Options").
    int m_bOtherFiles = 0;          // any file may be queued, not only plot files
    int m_bDeleteFiles = 0;         // delete a file once it has been sent completely
    int m_bPauseBetween = 0;        // pause the queue after each job
    int m_bSourceDir = 0;           // watch the source directory
    std::string m_strSourcePath;    // the source directory as typed, at most 256 characters
    int m_bLog = 0;                 // logging on
    // The log.
    HANDLE m_hLog = INVALID_HANDLE_VALUE;   // the open log file, or none
    std::string m_szStartDir;       // working directory at start, empty if unknown
    int m_bLogFailed = 0;           // the log failed to open and the user was not told yet

    CMainView* GetView() const;

    // The six options from and to the profile file.
    void LoadSettings();
    void SaveSettings();

    // The log file "Penroute.log" in the start directory, appended to, shared for reading.
    void OpenLog();
    void CloseLog();
    void WriteLog(const std::string& text);

    // The source directory resolved against the start directory; empty when it is not a
    // usable path (empty or too long).
    std::string GetSourceDirectory() const;

    BOOL OnNewDocument() override;
    void OnCloseDocument() override;
    BOOL SaveModified() override;
    bool OnCmdMsg(UINT nID, CCmdUI* pCmdUI) override;

    // The Settings command (32772).
    void OnSettings();

private:
    void WriteSettingsBlock(int bLogWanted);
};
