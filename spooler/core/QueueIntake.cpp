// The acceptance rule and the plain parts of the intake's roads.
#include "QueueIntake.h"
#include <cstring>

namespace {
// Turns what the command line, the Open dialog or a folder scan supplies into directory and name
// pairs, and decides which may enter the spool queue. The free functions work on strings alone;
// CQueueIntake adds the questions to the file system and the shell. AddPath splits a path for
// AddFile, which lets AcceptFile replace the pair with the resolved one before the engine gets it.
// AcceptFile leaves a scanned shortcut in m_strScannedShortcut, and AddFile must read it before
// the next AcceptFile call clears it.
bool IsSlash(char c) { return c == '\\'; }

// The text after the last "." equals ext (lower case ASCII) in any case.
bool ExtensionIs(const std::string& path, const char* ext) {
    // The search doesn't stop at a backslash: for C:\a.b\plan the tail is b\plan, which matches
    // neither extension.
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos) return false;
    std::string tail = path.substr(dot + 1);
    if (tail.size() != strlen(ext)) return false;
    for (size_t i = 0; i < tail.size(); ++i) {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
        if (c != ext[i]) return false;
    }
    return true;
}

// Both sides are short forms given by the same system, so letters outside ASCII agree as given.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    return text;
}
}  // namespace

std::string JoinIntakePath(const std::string& dir, const std::string& name) {
    if (dir.empty() || IsSlash(dir.back())) return dir + name;
    return dir + "\\" + name;
}

SIntakeFile SplitIntakePath(const std::string& path) {
    size_t slash = path.find_last_of('\\');
    if (slash == std::string::npos) return SIntakeFile{std::string(), path};
    return SIntakeFile{path.substr(0, slash), path.substr(slash + 1)};
}

int HasPlotExtension(const std::string& path) {
    if (path.find('.') == std::string::npos) return 1;
    return ExtensionIs(path, "plt") ? 1 : 0;
}

int IsShortcutPath(const std::string& path) { return ExtensionIs(path, "lnk") ? 1 : 0; }

int IsInsideFolder(const std::string& path, const std::string& folder) {
    if (folder.empty()) return 0;
    std::string base = Lower(folder);
    // The closing backslash keeps a sibling out: C:\IN2\A doesn't start with C:\IN\.
    if (!IsSlash(base.back())) base += '\\';
    std::string lowered = Lower(path);
    return lowered.size() > base.size() && lowered.compare(0, base.size(), base) == 0 ? 1 : 0;
}

std::vector<std::string> SplitCommandTail(const std::string& tail) {
    std::vector<std::string> tokens;
    size_t start = 0;
    while (start <= tail.size()) {
        size_t space = tail.find(' ', start);
        // The last token runs to the tail's end; start then becomes size + 1, which ends the loop.
        if (space == std::string::npos) space = tail.size();
        if (space > start) tokens.push_back(tail.substr(start, space - start));
        start = space + 1;
    }
    return tokens;
}

int ParseOpenResult(const char* pBuffer, size_t nChars, int bMulti, std::vector<SIntakeFile>* pFiles) {
    pFiles->clear();
    if (!pBuffer || nChars == 0 || pBuffer[0] == '\0') return 0;
    // The strings, each ended by a NUL, up to the empty one (or the buffer's end).
    std::vector<std::string> strings;
    size_t pos = 0;
    while (pos < nChars && pBuffer[pos] != '\0') {
        size_t end = pos;
        while (end < nChars && pBuffer[end] != '\0') ++end;
        if (end == nChars) return 0;   // unterminated: the buffer was overrun
        strings.emplace_back(pBuffer + pos, end - pos);
        pos = end + 1;
        // Without bMulti, whatever follows the first NUL is ignored.
        if (!bMulti) break;
    }
    if (strings.size() == 1) {
        pFiles->push_back(SplitIntakePath(strings[0]));
        return 1;
    }
    std::string dir = strings[0];
    if (!dir.empty() && IsSlash(dir.back())) dir.pop_back();
    for (size_t i = 1; i < strings.size(); ++i) pFiles->push_back(SIntakeFile{dir, strings[i]});
    return 1;
}

std::string ScanPattern(const std::string& folder, const std::string& extension) {
    if (folder.empty()) return std::string();
    return folder + (IsSlash(folder.back()) ? "*." : "\\*.") + extension;
}

// CQueueIntake -------------------------------------------------------------------------------

int CQueueIntake::Refuse() {
    m_pNotices->Beep();
    return 0;
}

int CQueueIntake::AcceptFile(SIntakeFile* pFile, const std::string& scanFolder) {
    const bool bScan = !scanFolder.empty();
    // A shortcut left from an earlier call would otherwise be noted against this file's path.
    m_strScannedShortcut.clear();
    std::string path = JoinIntakePath(pFile->strDir, pFile->strName);
    if (path.empty()) return 0;
    if (path.size() > kMaxIntakePath) return Refuse();
    if (IsShortcutPath(path)) {
        std::string target;
        if (!m_pSystem->ResolveShortcut(path, bScan ? 1 : 0, &target) || target.empty() ||
            target.size() > kMaxIntakePath)
            return 0;   // broken shortcuts are refused without a sound
        if (bScan) {
            const SIntakeFile where = SplitIntakePath(target);
            // The target comes back in short form, so the folder must be shortened too before the
            // prefixes can match.
            const std::string folder = m_pSystem->ShortPath(scanFolder);
            // The target's directory is tested, not the target: with folder C:\IN, C:\IN\A\X.PLT
            // passes, while C:\IN\X.PLT has the directory C:\IN, which isn't longer than C:\IN\,
            // and is refused.
            if (m_pSystem->KindOf(target) != kPathFile || !IsInsideFolder(where.strDir, folder)) return 0;
            m_strScannedShortcut = path;
        }
        path = target;
    }
    // From here on the checks see a shortcut's target, not the .lnk itself. A missing path isn't
    // refused at this point.
    if (m_pSystem->KindOf(path) == kPathFolder) return Refuse();
    if (!m_pEngine->Options().m_bOtherFiles && !HasPlotExtension(path)) return Refuse();
    *pFile = SplitIntakePath(path);
    return 1;
}

int CQueueIntake::AddFile(const std::string& dir, const std::string& name, const std::string& scanFolder) {
    SIntakeFile file{dir, name};
    if (!AcceptFile(&file, scanFolder)) return 0;
    m_pEngine->AppendToQueue(file.strDir, file.strName);
    // The key must equal the path the engine builds from the pair, since it looks the shortcut up
    // by that path after sending.
    if (!m_strScannedShortcut.empty() && m_pWatch)
        m_pWatch->NoteShortcut(JoinIntakePath(file.strDir, file.strName), m_strScannedShortcut);
    return 1;
}

int CQueueIntake::AddPath(const std::string& path, const std::string& scanFolder) {
    SIntakeFile file = SplitIntakePath(path);
    return AddFile(file.strDir, file.strName, scanFolder);
}
