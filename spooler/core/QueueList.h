// The queue as the spool engine sees it: a list of entries, top to bottom, each with a text (the
// file's name) and a number (its directory's index), some selected by the user. The window's
// list box is the real one (window/ListBoxQueue.h); CMemoryQueueList keeps the entries in memory
// for the tests, the fuzz target and the benchmark.
//
// Contents:
//   CQueueList       - the seam
//   SQueueEntry      - one entry of the in-memory list
//   CMemoryQueueList - the list in a vector
#pragma once
#include <cstddef>
#include <string>
#include <vector>

class CQueueList {
public:
    virtual ~CQueueList() = default;
    virtual int Count() = 0;                                  // -1 when there is no list
    virtual int Text(int nIndex, std::string* pText) = 0;    // 1 when read
    virtual int Data(int nIndex, size_t* pData) = 0;         // 1 when read
    virtual int Add(const std::string& text) = 0;            // its index, or -1
    virtual int SetData(int nIndex, size_t data) = 0;        // 1 when set
    virtual void Remove(int nIndex) = 0;
    virtual void Clear() = 0;
    virtual int IsSelected(int nIndex) = 0;
};

struct SQueueEntry {
    std::string strText;
    size_t nData = 0;
    bool bSelected = false;
};

class CMemoryQueueList : public CQueueList {
public:
    std::vector<SQueueEntry> entries;

    int Count() override { return (int)entries.size(); }
    int Text(int nIndex, std::string* pText) override;
    int Data(int nIndex, size_t* pData) override;
    int Add(const std::string& text) override;
    int SetData(int nIndex, size_t data) override;
    void Remove(int nIndex) override;
    void Clear() override { entries.clear(); }
    int IsSelected(int nIndex) override { return Holds(nIndex) && entries[(size_t)nIndex].bSelected ? 1 : 0; }

    std::vector<std::string> Names() const;   // the entries' texts, top to bottom

protected:
    bool Holds(int nIndex) const { return nIndex >= 0 && nIndex < (int)entries.size(); }
};
