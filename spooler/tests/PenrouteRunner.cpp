// PenrouteRunner: a private copy of the program, started and driven from outside.
#include "PenrouteRunner.h"
#include <vector>

namespace {
// Drives a private copy of the program through its windows. The constructor makes a fresh folder,
// copies the executable and its DLLs there and clears the copy's profile; a profile must then be
// written before Start, which launches the process and finds its frame. The process handles and
// the frame are shared by the later calls, so those that reach windows need a successful Start
// first. The destructor ends a process still running before it removes the folder.
const char* const kRuntime[] = {"libstdc++-6.dll", "libgcc_s_dw2-1.dll", "libwinpthread-1.dll"};

// "Penroute-<process>-<serial>": the name of the copy's folder and executable.
std::string UniqueTempDir(std::string* stem) {
    char base[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, base);
    static int serial = 0;
    // The process id separates test programs running side by side, the serial the runners within
    // one: Penroute-1234-1, then Penroute-1234-2.
    for (;;) {
        *stem = "Penroute-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
        std::string dir = std::string(base) + *stem;
        // Creating the folder is itself the test for a free name, so a folder left by an earlier
        // run just moves the serial on. Other errors end the loop with an empty string.
        if (CreateDirectoryA(dir.c_str(), nullptr)) return dir;
        if (GetLastError() != ERROR_ALREADY_EXISTS) return std::string();
    }
}

void WriteFileText(const std::string& path, const std::string& text) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD n = 0;
    WriteFile(h, text.data(), (DWORD)text.size(), &n, nullptr);
    CloseHandle(h);
}

std::string WindowsDirectoryPath(const std::string& name) {
    char dir[MAX_PATH] = "";
    GetWindowsDirectoryA(dir, MAX_PATH);
    return std::string(dir) + "\\" + name;
}

void RemoveTree(const std::string& dir) {
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &data);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::string name = data.cFileName;
            // Following these two entries would recurse into the same folder or its parent.
            if (name == "." || name == "..") continue;
            std::string path = dir + "\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(path);
            else DeleteFileA(path.c_str());
        } while (FindNextFileA(h, &data));
        FindClose(h);
    }
    // Works only on an empty folder, so the contents go first.
    RemoveDirectoryA(dir.c_str());
}

struct FrameSearch {
    DWORD pid;
    HWND found;
};

// Called by EnumWindows for each top-level window; FALSE ends the enumeration, so the first match
// stays in found. Only the first eight characters of the class name are compared, since the
// framework adds a suffix.
BOOL CALLBACK MatchFrame(HWND hWnd, LPARAM lParam) {
    auto* search = (FrameSearch*)lParam;
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    char cls[64] = "";
    GetClassNameA(hWnd, cls, sizeof cls);
    if (pid == search->pid && IsWindowVisible(hWnd) && strncmp(cls, "AfxFrame", 8) == 0) {
        search->found = hWnd;
        return FALSE;
    }
    return TRUE;
}

struct DialogSearch {
    DWORD pid;
    std::string caption;
    HWND found;
};

// Works like MatchFrame, but wants the system's dialog class #32770 and exactly the same caption.
// The process id keeps out equal dialogs of other programs.
BOOL CALLBACK MatchDialog(HWND hWnd, LPARAM lParam) {
    auto* search = (DialogSearch*)lParam;
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    char cls[16] = "";
    GetClassNameA(hWnd, cls, sizeof cls);
    if (pid == search->pid && IsWindowVisible(hWnd) && strcmp(cls, "#32770") == 0 &&
        WindowText(hWnd) == search->caption) {
        search->found = hWnd;
        return FALSE;
    }
    return TRUE;
}
}  // namespace

std::string WindowText(HWND hWnd) {
    char text[1024] = "";
    GetWindowTextA(hWnd, text, sizeof text);   // WM_GETTEXT, also across processes
    return text;
}

// Converts by way of UTF-16, calling each conversion once for the length and once for the text.
// The length -1 makes the counts include the terminator: "abc" gives 4 both times, and the final
// resize leaves 3.
std::string Ansi(const char* utf8) {
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring wide(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &wide[0], n);
    int bytes = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string text(bytes, '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, &text[0], bytes, nullptr, nullptr);
    text.resize(bytes > 0 ? bytes - 1 : 0);
    return text;
}

std::string TestBinDir() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir = path;
    return dir.substr(0, dir.find_last_of('\\'));
}

PenrouteRunner::PenrouteRunner() : m_dir(UniqueTempDir(&m_exeStem)) {
    m_iniPath = WindowsDirectoryPath(m_exeStem + ".INI");
    // Process ids are reused, so a profile of the same name may remain from an earlier run and
    // would bring its settings along.
    DeleteFileA(m_iniPath.c_str());
    std::string from = TestBinDir();
    CopyFileA((from + "\\Penroute.exe").c_str(), ExePath().c_str(), FALSE);
    for (const char* name : kRuntime)
        CopyFileA((from + "\\" + name).c_str(), PathOf(name).c_str(), FALSE);
}

void PenrouteRunner::WriteProfile(const std::string& text) const { WriteFileText(m_iniPath, text); }

PenrouteRunner::~PenrouteRunner() {
    if (IsRunning()) {
        TerminateProcess(m_process.hProcess, 1);
        // TerminateProcess returns before the process is gone, and its executable cannot be
        // deleted while it runs.
        WaitForSingleObject(m_process.hProcess, 5000);
    }
    if (m_process.hProcess) CloseHandle(m_process.hProcess);
    if (m_process.hThread) CloseHandle(m_process.hThread);
    // With an empty path RemoveTree would search "\*", the root of the current drive.
    if (!m_dir.empty()) RemoveTree(m_dir);
    DeleteFileA(m_iniPath.c_str());
}

bool PenrouteRunner::Start(const std::string& tail, const std::string& workDir, int nShow) {
    std::string commandLine = "\"" + ExePath() + "\"" + (tail.empty() ? "" : " " + tail);
    // CreateProcessA takes a non-const command line, so it gets a writable copy with its own
    // terminator.
    std::vector<char> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (nShow != -1) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = (WORD)nShow;
    }
    // A runner may be started again after Close. Clearing the structure also makes IsRunning
    // answer false if the new process cannot be created.
    if (m_process.hProcess) CloseHandle(m_process.hProcess);
    if (m_process.hThread) CloseHandle(m_process.hThread);
    m_process = PROCESS_INFORMATION{};
    if (!CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        (workDir.empty() ? m_dir : workDir).c_str(), &startup, &m_process))
        return false;
    m_hFrame = FindFrame(15000);
    if (!m_hFrame) return false;
    if (m_bUntouched) return true;
    Settle();
    return true;
}

bool PenrouteRunner::StartUntouched(const std::string& tail) {
    // Makes Start return before Settle, whose posted messages would cause idle passes. It is reset
    // so that a later Start settles again.
    m_bUntouched = true;
    const bool ok = Start(tail);
    m_bUntouched = false;
    return ok;
}

HWND PenrouteRunner::FindFrame(DWORD timeoutMs) const {
    DWORD start = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    while (GetTickCount() - start < timeoutMs) {
        FrameSearch search{m_process.dwProcessId, nullptr};
        EnumWindows(MatchFrame, (LPARAM)&search);
        if (search.found) return search.found;
        if (!IsRunning()) return nullptr;
        Sleep(20);
    }
    return nullptr;
}

bool PenrouteRunner::Close(DWORD timeoutMs) {
    if (!IsRunning()) return true;
    // Posted, so a question the program asks on closing does not hold the caller; the wait below
    // has a time limit. On a timeout the frame handle is kept for further use.
    PostMessageA(m_hFrame, WM_CLOSE, 0, 0);
    bool ended = WaitForSingleObject(m_process.hProcess, timeoutMs) == WAIT_OBJECT_0;
    if (ended) m_hFrame = nullptr;
    return ended;
}

bool PenrouteRunner::IsRunning() const {
    // A process handle becomes signalled when the process ends, so a wait of 0 ms that times out
    // means it still runs.
    return m_process.hProcess && WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT;
}

DWORD PenrouteRunner::ExitCode() const {
    DWORD code = STILL_ACTIVE;
    if (m_process.hProcess) GetExitCodeProcess(m_process.hProcess, &code);
    return code;
}

HWND PenrouteRunner::View() const { return GetDlgItem(m_hFrame, 0xE900); }
HWND PenrouteRunner::FormControl(int id) const { return GetDlgItem(View(), id); }

void PenrouteRunner::Settle() const {
    if (!m_process.hProcess) return;
    WaitForInputIdle(m_process.hProcess, 2000);
    // A message sent from here is handled inside the program's wait for messages and starts no
    // idle pass; a posted one does. Post, then wait for a sent one to come back, a few rounds.
    for (int i = 0; i < 3; ++i) {
        PostMessageA(m_hFrame, WM_NULL, 0, 0);
        DWORD_PTR result;
        // The time limit keeps a program that does not answer from blocking the test.
        SendMessageTimeoutA(m_hFrame, WM_NULL, 0, 0, SMTO_NORMAL, 2000, &result);
        Sleep(30);
    }
}

bool PenrouteRunner::WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) const {
    DWORD start = GetTickCount();
    for (;;) {
        // Tested before the clock, so the condition is checked at least once, and once more after
        // the last Settle.
        if (condition()) return true;
        if (GetTickCount() - start >= timeoutMs) return false;
        Settle();
    }
}

HWND PenrouteRunner::FindDialog(const std::string& caption, DWORD timeoutMs) const {
    DWORD start = GetTickCount();
    do {
        DialogSearch search{m_process.dwProcessId, caption, nullptr};
        EnumWindows(MatchDialog, (LPARAM)&search);
        if (search.found) return search.found;
        Sleep(20);
    } while (GetTickCount() - start < timeoutMs);
    return nullptr;
}

void PenrouteRunner::Command(UINT id, int source) const {
    // Returns once the handler has, so its effects can be checked at once. The source goes into
    // the high word: id 101 from an accelerator gives 0x10065.
    SendMessageA(m_hFrame, WM_COMMAND, MAKEWPARAM(id, source), 0);
}

std::string PenrouteRunner::ReadText(const std::string& name) const {
    // Sharing for writing lets the log be read while the program holds it open.
    HANDLE h = CreateFileA(PathOf(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::string();
    std::string text;
    char chunk[4096];
    DWORD n = 0;
    while (ReadFile(h, chunk, sizeof chunk, &n, nullptr) && n > 0) text.append(chunk, n);
    CloseHandle(h);
    return text;
}

void PenrouteRunner::WriteText(const std::string& name, const std::string& text) const {
    WriteFileText(PathOf(name), text);
}
