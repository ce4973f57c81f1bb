/*
 * Puts each output in a temporary file beside its target and renames them all at the end, with a
 * list of entries and a list of new folders that let the destructor undo an uncommitted run. Add
 * and Write both go through AddEntry, which makes the folders and records the entry before any
 * byte is written, so a half-written file is already known to the destructor. Commit takes entries
 * off the list as they are renamed and forgets the folders once the list is empty. Paths are
 * opened, renamed and deleted as wide strings inside the class.
 */
#include "files/PendingFiles.h"
#include <windows.h>
#include <algorithm>
#include "SystemError.h"

namespace host {

namespace {

// The first call measures, the second fills. The length is passed, so no terminator is counted,
// and a failed conversion gives an empty string.
std::wstring Widened(const std::string& text, UINT codePage) {
    if (text.empty()) return std::wstring();
    const int n = MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(n > 0 ? n : 0, L'\0');
    if (n > 0) MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), &wide[0], n);
    return wide;
}

// Folder and name are widened apart because their encodings differ. Only the name's slashes are
// turned: "out/a" with "img/b.png" gives "out/a\img\b.png".
std::wstring WidePathBelow(const std::string& folder, const std::string& name) {
    std::wstring path = Widened(folder, CP_ACP);
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
    for (wchar_t c : Widened(name, CP_UTF8)) path += c == L'/' ? L'\\' : c;
    return path;
}

// INVALID_FILE_ATTRIBUTES has every bit set, the folder bit too, so it must be ruled out first.
bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Adds the folders it made to `made`, when given, outermost first.
bool MakeWideFolders(const std::wstring& folder, std::vector<std::wstring>* made = nullptr) {
    // A folder that exists already is a success but is not added to `made`, so the cleanup leaves
    // it alone.
    if (folder.empty() || IsFolder(folder)) return !folder.empty();
    const size_t slash = folder.find_last_of(L"\\/");
    // Stops the climb at a root: in "C:\out" the slash follows a colon, so "C:" is never created.
    // The parent's result can be ignored, since CreateDirectoryW fails below a missing parent.
    if (slash != std::wstring::npos && slash > 0 && folder[slash - 1] != L':')
        MakeWideFolders(folder.substr(0, slash), made);
    if (CreateDirectoryW(folder.c_str(), nullptr)) {
        if (made) made->push_back(folder);
        return true;
    }
    // Still true when someone else made the folder in the meantime, or when a trailing slash meant
    // that the recursion had just made it.
    return IsFolder(folder);
}

// "cannot write PATH: <the system's text>", naming the target, never the temporary name.
std::string Cannot(const char* what, const std::string& target, DWORD code) {
    return std::string("cannot ") + what + " " + target + ": " + SystemErrorText(code, target);
}

// Every byte, in chunks; a write that takes none is a full disk.
bool WriteAllBytes(HANDLE file, const std::vector<uint8_t>& bytes, DWORD& code) {
    for (size_t at = 0; at < bytes.size();) {
        // At most 1 MiB at a time, so the count fits a DWORD whatever the size of `bytes`.
        DWORD done = 0, chunk = DWORD(std::min<size_t>(bytes.size() - at, 1 << 20));
        if (!WriteFile(file, bytes.data() + at, chunk, &done, nullptr)) return code = GetLastError(), false;
        if (done == 0) return code = ERROR_DISK_FULL, false;
        at += done;
    }
    // A write error that the system's cache held back shows up here, before the file counts as
    // written.
    if (!FlushFileBuffers(file)) return code = GetLastError(), false;
    return true;
}

}  // namespace

bool MakeFolders(const std::string& folder) { return MakeWideFolders(Widened(folder, CP_ACP)); }

// Depth first, because RemoveDirectoryA takes only an empty folder. What can't be deleted is
// passed over.
void RemoveFolderTree(const std::string& folder) {
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName, path = folder + "\\" + name;
            // Without this the recursion would enter the folder itself again and climb into its
            // parent.
            if (name == "." || name == "..") continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveFolderTree(path);
            else DeleteFileA(path.c_str());
        } while (FindNextFileA(h, &found));
        // The search handle is closed first, since an open one can keep the folder from being
        // removed.
        FindClose(h);
    }
    RemoveDirectoryA(folder.c_str());
}

std::string PathBelow(const std::string& folder, const std::string& name) {
    // A folder written with '/' only (a Unix path under Wine) keeps its style.
    const char separator = folder.find('\\') == std::string::npos && folder.find('/') != std::string::npos ? '/' : '\\';
    std::string path = folder;
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += separator;
    for (char c : name) path += c == '/' || c == '\\' ? separator : c;
    return path;
}

// Files go before folders, which must be empty to be removed. After a full Commit both lists are
// empty and nothing happens.
PendingFiles::~PendingFiles() {
    for (const Entry& e : m_entries) DeleteFileW(e.temporary.c_str());
    // Innermost first; a folder that holds anything else (a committed file) stays.
    for (auto folder = m_madeFolders.rbegin(); folder != m_madeFolders.rend(); ++folder)
        RemoveDirectoryW(folder->c_str());
}

bool PendingFiles::MakeFolders(const std::string& folder) {
    return MakeWideFolders(Widened(folder, CP_ACP), &m_madeFolders);
}

bool PendingFiles::AddEntry(const std::string& folder, const std::string& name, std::string& error) {
    const std::wstring target = WidePathBelow(folder, name);
    const size_t slash = target.find_last_of(L"\\/");
    if (slash != std::wstring::npos && slash > 0 && !MakeWideFolders(target.substr(0, slash), &m_madeFolders)) {
        const std::string shown = PathBelow(folder, name);
        error = shown.substr(0, shown.find_last_of("\\/")) + " is no folder and cannot be made one";
        return false;
    }
    // Recorded before the temporary exists; deleting one that was never created simply fails
    // without effect.
    m_entries.push_back({target, target + Widened(TemporarySuffix(), CP_ACP), PathBelow(folder, name)});
    return true;
}

std::string PendingFiles::Add(const std::string& folder, const std::string& name, std::string& error) {
    return AddEntry(folder, name, error) ? PathBelow(folder, name) + TemporarySuffix() : std::string();
}

bool PendingFiles::Write(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes,
                         std::string& error) {
    if (!AddEntry(folder, name, error)) return false;
    const Entry& e = m_entries.back();
    // CREATE_ALWAYS overwrites a temporary left by an earlier run.
    HANDLE file = CreateFileW(e.temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = Cannot("write", e.shown, GetLastError());
        return false;
    }
    DWORD code = 0;
    const bool written = WriteAllBytes(file, bytes, code);
    if (!written) error = Cannot("write", e.shown, code);
    // Closed on both paths: the handle shares nothing, so while open it would block the rename and
    // the deletion.
    CloseHandle(file);
    return written;
}

bool PendingFiles::Commit(std::string& error) {
    while (!m_entries.empty()) {
        // Entries leave the list only after their rename. If the second of three fails, the first
        // target stays replaced and the other two temporaries are left to the destructor.
        const Entry e = m_entries.front();
        if (!MoveFileExW(e.temporary.c_str(), e.target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
            error = Cannot("replace", e.shown, GetLastError());
            return false;  // the destructor deletes this one and the rest
        }
        m_entries.erase(m_entries.begin());
    }
    m_madeFolders.clear();
    return true;
}

}  // namespace host
