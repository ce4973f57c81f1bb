// The queue seam (QueueList.h) over the view's list box (control 1009).
#pragma once
#include "AppFrame.h"
#include "QueueList.h"

// Forwards the queue's calls to the list box and turns its LB_ERR answers into 0 or -1.
class CListBoxQueue : public CQueueList {
public:
    explicit CListBoxQueue(CListBox* pList) : m_pList(pList) {}
    // Without a window the answer is -1, not 0, so the view's timer doesn't take it for an empty
    // queue and scan.
    int Count() override { return m_pList->m_hWnd ? m_pList->GetCount() : -1; }
    int Text(int nIndex, std::string* pText) override { return m_pList->GetText(nIndex, pText) == LB_ERR ? 0 : 1; }
    int Data(int nIndex, size_t* pData) override;
    int Add(const std::string& text) override;
    int SetData(int nIndex, size_t data) override {
        return m_pList->SetItemData(nIndex, (DWORD_PTR)data) == LB_ERR ? 0 : 1;
    }
    void Remove(int nIndex) override { m_pList->DeleteString(nIndex); }
    void Clear() override { m_pList->ResetContent(); }
    // GetSel answers LB_ERR, which is negative, for a bad index; that counts as not selected.
    int IsSelected(int nIndex) override { return m_pList->GetSel(nIndex) > 0 ? 1 : 0; }

private:
    CListBox* m_pList;
};
