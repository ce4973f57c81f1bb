// The private print system as the printing tests see it (cmake/print-system.py): the plotter's
// received jobs, requests that change CUPS (a test under Wine can't start Unix programs), and
// Penroute runs that queue files through the program's test hook.
#pragma once
#include "TestBytes.h"
#include "PenrouteRunner.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace print {

// False (with the reason) when the test does not run against the private print system.
bool Available(std::string* pWhy);
// The queue the print system made: its device is the plotter listener.
std::string QueueName();
// Asks the print system to act ("reject Q", "listener-stop", ...); true when it did.
bool Request(const std::string& request, std::string* pOutput = nullptr);
// The jobs the plotter has received completely, oldest first; and removing them.
std::vector<std::string> Jobs();
void ClearJobs();
// Waits until at least n jobs have arrived; false on timeout.
bool WaitForJobs(size_t n, DWORD timeoutMs = 30000);

// Queues a file in a running Penroute (started with the hook on, see StartWithHook).
bool QueueFile(const PenrouteRunner& run, const std::string& path);
// Starts Penroute with the test hook switched on.
bool StartWithHook(PenrouteRunner& run, const std::string& tail = "");
int QueueCount(const PenrouteRunner& run);
std::string QueueText(const PenrouteRunner& run, int index);
std::string CurrentFile(const PenrouteRunner& run);
std::string PausedText(const PenrouteRunner& run);
// The bytes of the open job sent so far, -1 without a job (the test hook's query).
long BytesSent(const PenrouteRunner& run);

// The Unix path Wine gives a Windows path (for requests that write files), empty if none.
std::string UnixPathOf(const std::string& path);
// The bytes the print system's "grow" writer writes: byte i is (7 i + 3) mod 256.
std::string GrowBytes(size_t n);

std::string ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

// The profile of a run: the plotter of the print system saved as chosen, and options.
std::string ProfileWithPlotter(const std::string& options);

// A test that prints: it fails at once without the print system, starts from no received jobs
// and closes the copy it ran.
class PrintingTest : public testing::Test {
protected:
    PenrouteRunner run;
    void SetUp() override {
        std::string why;
        if (!Available(&why)) FAIL() << why;
        ClearJobs();
    }
    void TearDown() override {
        if (run.IsRunning()) run.Close();
    }
};

}  // namespace print
