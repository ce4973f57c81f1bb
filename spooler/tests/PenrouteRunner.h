// Runs a copy of Penroute.exe as a process of its own, in a fresh directory with the runtime
// beside it, so that each test has its own log. The copy has an executable name of its own, so
// its profile file (named after the executable, in the Windows directory) is its own too. Tests then drive it through
// its windows: commands to the frame, control texts, window rectangles, its profile file.
#pragma once
#include <windows.h>
#include <functional>
#include <string>

class PenrouteRunner {
public:
    PenrouteRunner();    // a fresh directory with Penroute.exe and the runtime DLLs
    ~PenrouteRunner();   // ends the program if it still runs, removes the directory

    const std::string& Dir() const { return m_dir; }
    std::string PathOf(const std::string& name) const { return m_dir + "\\" + name; }
    std::string IniPath() const { return m_iniPath; }
    std::string ExePath() const { return PathOf(m_exeStem + ".exe"); }
    void WriteProfile(const std::string& text) const;

    // Starts the program (command-line tail, working directory; empty: the program's folder)
    // and waits until its frame is shown and its queue is idle.
    // nShow, when not -1, is the way of showing the start-up information asks for.
    bool Start(const std::string& tail = "", const std::string& workDir = "", int nShow = -1);
    // Starts it and only waits for its frame: no message is posted to it, as if nobody touched
    // it after starting it. Read its state with sent messages only (they start no idle pass).
    bool StartUntouched(const std::string& tail = "");
    // Closes the frame as the close box does and waits for the process to end.
    bool Close(DWORD timeoutMs = 15000);
    bool IsRunning() const;
    DWORD ExitCode() const;

    HWND Frame() const { return m_hFrame; }
    HWND View() const;
    HWND FormControl(int id) const;
    // Waits until the program has handled everything sent so far and had its idle pass.
    void Settle() const;
    // Settles until the condition holds; false when it still fails after the timeout.
    bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = 3000) const;
    // A visible top-level dialog window of the program with this caption, waiting for it.
    HWND FindDialog(const std::string& caption, DWORD timeoutMs = 5000) const;
    // WM_COMMAND as the menu (0) or an accelerator (1) sends it.
    void Command(UINT id, int source = 0) const;

    std::string ReadText(const std::string& name) const;
    void WriteText(const std::string& name, const std::string& text) const;

private:
    std::string m_exeStem;  // before m_dir: the folder's name is made with it
    std::string m_dir;
    std::string m_iniPath;
    PROCESS_INFORMATION m_process{};
    HWND m_hFrame = nullptr;
    bool m_bUntouched = false;
    HWND FindFrame(DWORD timeoutMs) const;
};

std::string WindowText(HWND hWnd);
// The text of a UTF-8 source literal in the ANSI code page of the program.
std::string Ansi(const char* utf8);
// Folder of the running test program (where the build put Penroute.exe).
std::string TestBinDir();
