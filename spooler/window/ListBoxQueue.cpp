// CListBoxQueue: the list box's error answers as the seam's.
#include "ListBoxQueue.h"

int CListBoxQueue::Data(int nIndex, size_t* pData) {
    const DWORD_PTR data = m_pList->GetItemData(nIndex);
    if (data == (DWORD_PTR)LB_ERR) return 0;
    *pData = (size_t)data;
    return 1;
}

int CListBoxQueue::Add(const std::string& text) {
    const int n = m_pList->AddString(text);
    return n == LB_ERR || n == LB_ERRSPACE ? -1 : n;
}
