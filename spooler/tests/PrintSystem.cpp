// The printing tests' view of the private print system.
#include "PrintSystem.h"
#include <algorithm>
#include <random>

namespace print {
namespace {
// Gives the printing tests their view of a private print system, found through environment
// variables. Finished jobs are job-*.bin files in the plotter directory, which Jobs, ClearJobs and
// WaitForJobs read, delete and count, while Request exchanges files with a helper outside. The
// remaining functions queue files in the running program, read its form by window messages and
// prepare test data. Available is to be asked first, since without its variable the directory is
// no more than "Z:".
std::string Env(const char* name) {
    char value[1024] = "";
    DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    // For a value that does not fit, n is the size needed, so 1023 characters is the longest
    // accepted.
    return n > 0 && n < sizeof value ? std::string(value, n) : std::string();
}

// A Unix path as Wine's drive Z: shows it.
std::string FromUnix(const std::string& unixPath) {
    std::string path = "Z:" + unixPath;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::vector<std::string> FilesIn(const std::string& dir, const std::string& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA((dir + "\\" + pattern).c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return names;
    do names.push_back(data.cFileName);
    while (FindNextFileA(h, &data));
    FindClose(h);
    // The search order depends on the file system. This is text order: job-10.bin comes before
    // job-2.bin.
    std::sort(names.begin(), names.end());
    return names;
}

const UINT kComboBox = 1011, kQueue = 1009, kFileName = 1019, kPaused = 1020;
}  // namespace

bool Available(std::string* pWhy) {
    if (Env("PENROUTE_PLOTTER_DIR").empty()) {
        *pWhy = "no private print system: run the tests with cmake/run-tests.sh";
        return false;
    }
    return true;
}

std::string QueueName() { return Env("PENROUTE_PLOTTER_QUEUE"); }

bool Request(const std::string& request, std::string* pOutput) {
    static int serial = 0;
    const std::string dir = FromUnix(Env("PENROUTE_PRINT_REQUESTS"));
    const std::string base = dir + "\\" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
    // The request is written under another name and then renamed, so the helper, looking for .req,
    // does not meet a half-written one.
    if (!WriteFileBytes(base + ".tmp", request + "\n") || !MoveFileA((base + ".tmp").c_str(), (base + ".req").c_str()))
        return false;
    for (DWORD start = GetTickCount(); GetTickCount() - start < 60000; Sleep(20)) {
        if (!FileExists(base + ".done")) continue;
        std::string answer = ReadFileBytes(base + ".done");
        DeleteFileA((base + ".done").c_str());
        if (pOutput) *pOutput = answer;
        // Only an answer whose first line is exactly "ok" counts as success. The output receives
        // the whole answer, that line included, on failure too.
        return answer.rfind("ok\n", 0) == 0;
    }
    return false;
}

std::vector<std::string> Jobs() {
    const std::string dir = FromUnix(Env("PENROUTE_PLOTTER_DIR"));
    std::vector<std::string> jobs;
    for (const std::string& name : FilesIn(dir, "job-*.bin")) jobs.push_back(ReadFileBytes(dir + "\\" + name));
    return jobs;
}

void ClearJobs() {
    const std::string dir = FromUnix(Env("PENROUTE_PLOTTER_DIR"));
    for (const std::string& name : FilesIn(dir, "job-*.bin")) DeleteFileA((dir + "\\" + name).c_str());
}

// Counts all job files present, so older ones must be cleared before the job under test is sent.
bool WaitForJobs(size_t n, DWORD timeoutMs) {
    const std::string dir = FromUnix(Env("PENROUTE_PLOTTER_DIR"));
    for (DWORD start = GetTickCount(); GetTickCount() - start < timeoutMs; Sleep(50))
        if (FilesIn(dir, "job-*.bin").size() >= n) return true;
    return false;
}

bool QueueFile(const PenrouteRunner& run, const std::string& path) {
    // The size includes the terminator: a path of 8 characters is passed as 9 bytes. WM_COPYDATA
    // has to be sent, not posted, as the data is valid only during the call.
    COPYDATASTRUCT data{0x51545250, (DWORD)path.size() + 1, (void*)path.c_str()};
    return SendMessageA(run.View(), WM_COPYDATA, 0, (LPARAM)&data) != 0;
}

bool StartWithHook(PenrouteRunner& run, const std::string& tail) {
    // Set in the test's own environment, which the program inherits at its start. It stays set for
    // programs started later.
    SetEnvironmentVariableA("PENROUTE_TEST_QUEUE", "1");
    return run.Start(tail);
}

int QueueCount(const PenrouteRunner& run) {
    return (int)SendMessageA(run.FormControl(kQueue), LB_GETCOUNT, 0, 0);
}

// The wide message: between processes Wine hands the list's text over as UTF-16.
std::string QueueText(const PenrouteRunner& run, int index) {
    wchar_t text[1024] = L"";
    // LB_GETTEXT takes no buffer size, so the length is checked first. A wrong index gives -1 and
    // passes, but then the text stays empty.
    if (SendMessageW(run.FormControl(kQueue), LB_GETTEXTLEN, index, 0) >= 1024) return "";
    SendMessageW(run.FormControl(kQueue), LB_GETTEXT, index, (LPARAM)text);
    char ansi[2048] = "";
    WideCharToMultiByte(CP_ACP, 0, text, -1, ansi, sizeof ansi, nullptr, nullptr);
    return ansi;
}

std::string CurrentFile(const PenrouteRunner& run) { return WindowText(run.FormControl(kFileName)); }
std::string PausedText(const PenrouteRunner& run) { return WindowText(run.FormControl(kPaused)); }

long BytesSent(const PenrouteRunner& run) {
    DWORD_PTR result = (DWORD_PTR)-1;
    // -1 tells that the view did not answer within two seconds, as distinct from 0 bytes sent.
    if (!SendMessageTimeoutA(run.View(), WM_APP + 0x101, 0, 0, SMTO_NORMAL, 2000, &result)) return -1;
    return (long)result;
}

std::string UnixPathOf(const std::string& path) {
    typedef char*(CDECL * UnixName)(const wchar_t*);
    // Only Wine exports this function, so it is looked up at run time; elsewhere the result is an
    // empty string.
    auto unixName = (UnixName)(void*)GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
    wchar_t wide[MAX_PATH] = L"";
    if (!unixName || !MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH)) return std::string();
    char* name = unixName(wide);
    if (!name) return std::string();
    std::string result = name;
    // Wine allocates the name on the process heap and leaves freeing it to the caller, hence the
    // copy first.
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

std::string GrowBytes(size_t n) {
    std::string bytes(n, '\0');
    // As 7 is odd, each run of 256 bytes holds every value once: 3, 10, 17, up to 255 at index 36,
    // then 6.
    for (size_t i = 0; i < n; ++i) bytes[i] = (char)((7 * i + 3) % 256);
    return bytes;
}

std::string ReadFileBytes(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::string();
    std::string bytes;
    std::vector<char> chunk(1 << 20);
    DWORD n = 0;
    while (ReadFile(h, chunk.data(), (DWORD)chunk.size(), &n, nullptr) && n > 0) bytes.append(chunk.data(), n);
    CloseHandle(h);
    return bytes;
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD n = 0;
    // Empty content skips the write; n is then still 0 and matches the size.
    BOOL ok = bytes.empty() || WriteFile(h, bytes.data(), (DWORD)bytes.size(), &n, nullptr);
    CloseHandle(h);
    return ok && n == bytes.size();
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string ProfileWithPlotter(const std::string& options) {
    const std::string q = QueueName();
    // The options must end with their own line break, because the next section header follows
    // directly. For a queue "plot" the port becomes CUPS:plot.
    return "[Options]\r\n" + options + "[Default Driver]\r\nName=" + q + "\r\nFile=wineps.drv\r\nPort=CUPS:" + q + "\r\n";
}
}  // namespace print
