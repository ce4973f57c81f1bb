// What the user sees of the engine and the intake (CSpoolNotices, SpoolNotices.h), in the view:
// the document's log, message boxes, the beep, the current-file text, the progress bar, the
// pause indicator and the plotter list. Every change of the queue or of the pause runs the idle
// pass and the toolbar's update handlers again without waiting for input.
#pragma once
#include "SpoolNotices.h"

class CMainView;

class CViewNotices : public CSpoolNotices {
public:
    explicit CViewNotices(CMainView* pView) : m_pView(pView) {}
    int Beeps() const { return m_nBeeps; }   // for the test hook

    int LoadText(unsigned nID, std::string* pText) override;
    void WriteLog(const std::string& text) override;
    void ShowMessage(const std::string& text) override;
    int Confirm(unsigned nID) override;
    void Beep() override;
    void ShowFileName(const std::string& name) override;
    void ShowProgress(int bErase) override;
    void ShowPaused(int bPaused) override;
    void ShowQueueState(int bHasEntries) override;
    int RecheckPlotter() override;

private:
    CMainView* m_pView;
    int m_nBeeps = 0;
};
