// How files enter the queue: the acceptance rule every road goes through, and the plain parts of
// the roads (command-line tokens, the Open dialog's result, the watched folder's pattern and
// entries). No window and no shell object here: the platform's part is behind CIntakeHost.
//
// Contents:
//   kMaxIntakePath       - the longest full path accepted (a longer one is refused, never cut)
//   SIntakeFile          - a candidate: directory (no trailing "\" except a drive root) and name
//   JoinIntakePath, SplitIntakePath, HasPlotExtension, IsShortcutPath, IsInsideFolder
//   SplitCommandTail     - the command line's file names
//   ParseOpenResult      - the Open dialog's result buffer
//   ScanPattern, IsScanEntry - the watched folder's pattern and which entries it queues
//   CIntakeHost, CQueueIntake - AcceptFile and AddFile over the host
//
// Rules: the extension is the text after the last "." anywhere in the full path, so a dot in a
// folder's name counts; a path without a dot is a plot file. Directories are refused on every
// road. A shortcut queues its target under the target's short (8.3) path.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

const size_t kMaxIntakePath = 259;      // full paths; MAX_PATH less the NUL

struct SIntakeFile {
    std::string strDir;
    std::string strName;
};

// Directory and name with one "\" between them (none when the directory is empty or ends in one).
std::string JoinIntakePath(const std::string& dir, const std::string& name);
// At the last "\": without one the directory is empty and the name is the whole path.
SIntakeFile SplitIntakePath(const std::string& path);
// 1 when the path has no "." or the text after its last "." is "plt" in any case.
int HasPlotExtension(const std::string& path);
// 1 when the text after the last "." is "lnk" in any case.
int IsShortcutPath(const std::string& path);
// 1 when path lies inside folder or below it (case-insensitive, folder itself excluded).
int IsInsideFolder(const std::string& path, const std::string& folder);

// Tokens at single spaces, in order; the space belongs to no token and empty tokens (two
// adjacent spaces, a leading or trailing one) are dropped.
std::vector<std::string> SplitCommandTail(const std::string& tail);

// The result of the Open dialog: nChars characters of buffer. With bMulti a list "directory\0
// name\0name\0\0" gives one file per name (one trailing "\" of the directory removed); a
// single string is one full path. Answers 0 (and no files) for an empty or unterminated result.
int ParseOpenResult(const char* pBuffer, size_t nChars, int bMulti, std::vector<SIntakeFile>* pFiles);

// folder + "\*." + extension; empty for an empty folder (never the current drive's root).
std::string ScanPattern(const std::string& folder, const std::string& extension);
// 1 for an entry the scan queues: not a directory, not a system file.
int IsScanEntry(DWORD dwAttributes);

// What AcceptFile needs of the platform.
class CIntakeHost {
public:
    virtual ~CIntakeHost() = default;
    // The shortcut's target in short form: 1 resolved, 0 failed. bNoUI: no search window.
    virtual int ResolveShortcut(const std::string& path, int bNoUI, std::string* pTarget) = 0;
    virtual DWORD GetPathAttributes(const std::string& path) = 0;   // INVALID_FILE_ATTRIBUTES if none
    virtual std::string GetShortPath(const std::string& path) = 0;   // the path itself if none
    virtual int AcceptsAnyFile() = 0;          // "Other files" is on
    virtual void Beep() = 0;                   // the system's critical-stop sound
    virtual void AppendToQueue(const std::string& dir, const std::string& name) = 0;
    // A scan queued target for the shortcut file in the watched folder.
    virtual void NoteScannedShortcut(const std::string& target, const std::string& shortcut) {}
};

class CQueueIntake {
public:
    explicit CQueueIntake(CIntakeHost* pHost) : m_pHost(pHost) {}

    // 1 when the file may be queued; pFile is then the normalised (resolved) pair. A scan passes
    // its folder: shortcuts are resolved without a window, and a shortcut's target is taken only
    // when it is a regular file in a folder below the watched one (a target directly in it is
    // listed by the scan itself, and one elsewhere is nobody's to send and delete).
    int AcceptFile(SIntakeFile* pFile, const std::string& scanFolder = std::string());
    // AcceptFile, then the queue. 1 when queued.
    int AddFile(const std::string& dir, const std::string& name,
                const std::string& scanFolder = std::string());
    // A full path split at its last "\" and added.
    int AddPath(const std::string& path, const std::string& scanFolder = std::string());

private:
    CIntakeHost* m_pHost;
    int Refuse();   // with the beep
    std::string m_strScannedShortcut;   // the shortcut AcceptFile resolved on the scan road
};
