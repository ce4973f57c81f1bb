// The document of Penroute: it has no contents of its own (never loaded or saved, empty
// title, modified while the queue has entries). It owns the spooling options, which live in
// the program's profile file, and the activity log.
#pragma once
#include "AppFrame.h"
#include "Settings.h"
#include <string>
#include <vector>

// What the Settings command decided once its dialog closed, for the command to carry out.
struct SSettingsOutcome {
    int bConfirmed = 0;                      // closed with OK: the options are taken over
    int bLogWanted = 0;                      // logging from now on
    std::vector<std::string> arrLogLines;    // the settings block, logged before the switch
};

// The options come first (SSpoolOptions: m_bOtherFiles, m_bDeleteFiles, m_bPauseBetween,
// m_bSourceDir, m_strSourcePath, m_bLog), then the log's fields.
class CPenrouteDoc : public CDocument, public SSpoolOptions {
public:
    CPenrouteDoc();
    ~CPenrouteDoc() override;

    // The log.
    HANDLE m_hLog = INVALID_HANDLE_VALUE;   // the open log file, or none
    std::string m_szStartDir;       // working directory at start, empty if unknown
    int m_bLogFailed = 0;           // the log failed to open and the user was not told yet

    // The six options from and to the profile file.
    void LoadSettings();
    void SaveSettings();

    // The log file "Penroute.log" in the start directory, appended to, shared for reading.
    void OpenLog();
    void CloseLog();
    void WriteLog(const std::string& text);

    // The source directory resolved against the start directory (the Open dialog moves the
    // current one); empty when it is not a usable path (empty or too long).
    std::string GetSourceDirectory() const;
    // The profile file of the program.
    static std::string GetProfilePath();

    BOOL OnNewDocument() override;
    void OnCloseDocument() override;
    BOOL SaveModified() override;
    bool OnCmdMsg(UINT nID, CCmdUI* pCmdUI) override;

    // The Settings command (32772).
    void OnSettings();

private:
    // Runs the dialog; on OK takes the options over and opens the log if it is wanted.
    SSettingsOutcome RunSettingsDialog();
    std::vector<std::string> SettingsBlock(int bLogWanted) const;
};
