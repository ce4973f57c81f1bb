// CMemoryQueueList: list-box answers over a vector.
#include "QueueList.h"

// Guards each access by index with Holds, so a bad index makes the call fail or do nothing and
// leaves the caller's output untouched.
int CMemoryQueueList::Text(int nIndex, std::string* pText) {
    if (!Holds(nIndex)) return 0;
    *pText = entries[(size_t)nIndex].strText;
    return 1;
}

int CMemoryQueueList::Data(int nIndex, size_t* pData) {
    if (!Holds(nIndex)) return 0;
    *pData = entries[(size_t)nIndex].nData;
    return 1;
}

int CMemoryQueueList::Add(const std::string& text) {
    // The number stays 0 until the caller stores its own with SetData.
    entries.push_back(SQueueEntry{text, 0, false});
    return (int)entries.size() - 1;
}

int CMemoryQueueList::SetData(int nIndex, size_t data) {
    if (!Holds(nIndex)) return 0;
    entries[(size_t)nIndex].nData = data;
    return 1;
}

void CMemoryQueueList::Remove(int nIndex) {
    // Later entries move up one index, so a loop that removes several has to run from the end.
    if (Holds(nIndex)) entries.erase(entries.begin() + nIndex);
}

std::vector<std::string> CMemoryQueueList::Names() const {
    std::vector<std::string> names;
    for (const SQueueEntry& entry : entries) names.push_back(entry.strText);
    return names;
}
