// CFolderWatch: the settling rule, the memory of kept files and of scanned shortcuts.
#include "FolderWatch.h"

std::vector<std::string> CFolderWatch::TakeSettled(const std::vector<SScanEntry>& listed) {
    std::vector<std::string> settled;
    std::map<std::string, SFileStamp> seen, kept;
    for (const SScanEntry& entry : listed) {
        seen[entry.strPath] = entry.stamp;
        auto keptIt = m_kept.find(entry.strPath);
        if (keptIt != m_kept.end() && keptIt->second == entry.stamp) {
            kept.insert(*keptIt);   // still the file that was sent: left alone
            continue;
        }
        auto last = m_lastSeen.find(entry.strPath);
        if (last != m_lastSeen.end() && last->second == entry.stamp) settled.push_back(entry.strPath);
    }
    // Files gone from the folder, or changed, are forgotten.
    m_lastSeen.swap(seen);
    m_kept.swap(kept);
    return settled;
}

int CFolderWatch::Keep(const std::string& path, const SFileStamp& stamp) {
    if (IsKept(path, stamp)) return 0;
    m_kept[path] = stamp;
    return 1;
}

int CFolderWatch::IsKept(const std::string& path, const SFileStamp& stamp) const {
    auto it = m_kept.find(path);
    return it != m_kept.end() && it->second == stamp ? 1 : 0;
}

std::string CFolderWatch::TakeShortcut(const std::string& target) {
    auto it = m_shortcuts.find(target);
    if (it == m_shortcuts.end()) return std::string();
    std::string shortcut = it->second;
    m_shortcuts.erase(it);
    return shortcut;
}
