// Which files of the watched folder a scan may queue. A program writing into the folder takes
// no lock that the open would meet (a copy over the network, an export from another system), so
// a file is taken only once it has stayed the same, size and last-write time, from one scan to
// the next. A sent file that could not be deleted is remembered and left alone while it stays
// the same; once changed it is new work. A file queued through a shortcut of the folder takes
// the shortcut with it when it is deleted after sending, so that the folder keeps no shortcut
// whose target is gone.
//
// Contents:
//   SScanEntry   - a file the scan lists: its full path and stamp
//   CFolderWatch - what the last scan saw, which sent files stay, which shortcuts brought
//                  which targets; picks the files to queue
#pragma once
#include "SpoolSeams.h"
#include <map>
#include <string>
#include <vector>

struct SScanEntry {
    std::string strPath;
    SFileStamp stamp;
};

class CFolderWatch {
public:
    // Of the files listed now, in their order, those to queue: listed the same by the previous
    // scan and not a kept file unchanged. This listing is the previous one for the next scan.
    std::vector<std::string> TakeSettled(const std::vector<SScanEntry>& listed);
    // A sent file stays where it is: 1 when it was not remembered so already.
    int Keep(const std::string& path, const SFileStamp& stamp);
    // 1 while the file is remembered as sent and unchanged.
    int IsKept(const std::string& path, const SFileStamp& stamp) const;
    // The target (its full path as queued) came from this shortcut of the folder.
    void NoteShortcut(const std::string& target, const std::string& shortcut) { m_shortcuts[target] = shortcut; }
    // The shortcut that brought the target, forgotten now; empty when none did.
    std::string TakeShortcut(const std::string& target);

private:
    std::map<std::string, SFileStamp> m_lastSeen;   // the previous scan's files
    std::map<std::string, SFileStamp> m_kept;       // sent, could not be deleted
    std::map<std::string, std::string> m_shortcuts; // target -> the shortcut that queued it
};
