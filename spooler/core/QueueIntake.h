// How files enter the queue: the acceptance rule every road goes through, and the plain parts of
// the roads (command-line tokens, the Open dialog's result, the watched folder's pattern and
// entries). No window and no shell object here: the platform's part is behind CIntakeSystem.
//
// Contents:
//   kMaxIntakePath       - the longest full path accepted (a longer one is refused, never cut)
//   SIntakeFile          - a candidate: directory (no trailing "\" except a drive root) and name
//   JoinIntakePath, SplitIntakePath, HasPlotExtension, IsShortcutPath, IsInsideFolder
//   SplitCommandTail     - the command line's file names
//   ParseOpenResult      - the Open dialog's result buffer
//   ScanPattern          - the watched folder's pattern
//   EPathKind, CIntakeSystem - what the intake asks of the file system and the shell
//   CQueueIntake         - AcceptFile and AddFile, into the spool engine's queue
//
// Rules: the extension is the text after the last "." anywhere in the full path, so a dot in a
// folder's name counts; a path without a dot is a plot file. Directories are refused on every
// road. A shortcut queues its target under the target's short (8.3) path. A target queued by
// the watched folder's scan is noted with its shortcut, which goes with it once it was sent
// (FolderWatch.h).
#pragma once
#include "FolderWatch.h"
#include "SpoolEngine.h"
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

enum EPathKind {
    kPathMissing,      // nothing there, or it can't be told
    kPathFile,
    kPathSystemFile,   // a file marked as the system's: never taken by the scan
    kPathFolder
};

// What AcceptFile needs of the file system and the shell.
class CIntakeSystem {
public:
    virtual ~CIntakeSystem() = default;
    // The shortcut's target in short form: 1 resolved, 0 failed. bNoUI: no search window.
    virtual int ResolveShortcut(const std::string& path, int bNoUI, std::string* pTarget) = 0;
    virtual EPathKind KindOf(const std::string& path) = 0;
    virtual std::string ShortPath(const std::string& path) = 0;   // the path itself if none
};

class CQueueIntake {
public:
    // Files go into the engine's queue; its options say whether other files are taken. The
    // watch learns which shortcut queued which target (none: scanned shortcuts are not noted).
    CQueueIntake(CIntakeSystem* pSystem, CSpoolEngine* pEngine, CSpoolNotices* pNotices, CFolderWatch* pWatch)
        : m_pSystem(pSystem), m_pEngine(pEngine), m_pNotices(pNotices), m_pWatch(pWatch) {}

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
    CIntakeSystem* m_pSystem;
    CSpoolEngine* m_pEngine;
    CSpoolNotices* m_pNotices;
    CFolderWatch* m_pWatch;
    int Refuse();   // with the beep
    std::string m_strScannedShortcut;   // the shortcut AcceptFile resolved on the scan road
};
