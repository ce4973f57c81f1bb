/*
 * Splits the nodes of a tour among several processes of this same program and waits for them.
 * ChooseJobSplit settles how many jobs run and with how many threads; RunTourJobs gives each a run
 * of nodes and its own part path in a fresh staging folder, then starts them all and waits. The
 * parts come back in node order, and the staging folder is left for the caller to hand to
 * RemoveStaging once the parts are no longer needed, also after a failure.
 */
#include "cli/VrtourJobs.h"
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include "files/PendingFiles.h"

namespace host {

namespace {

// `argument` as the runtime's command-line parser reads it back: quoted when it holds a space,
// a tab or a quote, with the backslashes before a quote doubled. Paths come from the user, so
// each stays one argument, whatever it holds.
std::string Quoted(const std::string& argument) {
    // An empty argument must be quoted too, or it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) return argument;
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are held back until the next character shows what they mean. One backslash
        // before a quote becomes 2 * 1 + 1 = 3, the last of them escaping the quote; before
        // another character they stay as they are.
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    // The closing quote follows, so trailing backslashes are doubled or they would escape it.
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

std::string ThisProgram() {
    char path[MAX_PATH * 2];
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    // A path that doesn't fit returns the full buffer size, so truncation gives an empty string
    // just as failure does.
    return std::string(path, n < sizeof path ? n : 0);
}

// A folder of its own in the system's temporary folder.
bool MakeStaging(std::string& staging, std::string& error) {
    char base[MAX_PATH];
    const DWORD n = GetTempPathA(sizeof base, base);
    for (int attempt = 0; n > 0 && n < sizeof base && attempt < 100; ++attempt) {
        staging = std::string(base) + "modhost-vrtour-" + std::to_string(GetCurrentProcessId()) + "-" +
                  std::to_string(attempt);
        // Creating the folder is itself the test for a free name: one left by an earlier process
        // with the same id makes this fail, and the next number is tried.
        if (CreateDirectoryA(staging.c_str(), nullptr)) return true;
    }
    error = "cannot make a staging folder for the jobs in the temporary folder";
    staging.clear();
    return false;
}

struct Job {
    int first, last;
    std::string part;
    PROCESS_INFORMATION process{};
};

bool StartJob(const JobRun& run, Job& job, std::string& error) {
    std::string line = Quoted(ThisProgram()) + " vrtour " + Quoted(run.tourPath) + " " + Quoted(job.part) +
                       " --nodes " + std::to_string(job.first) + "-" + std::to_string(job.last) + " --threads " +
                       std::to_string(run.split.threads) + " --job";
    for (const std::string& option : run.passOn) line += " " + Quoted(option);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // CreateProcessA takes the command line as a non-const buffer, so it gets a terminated copy.
    std::vector<char> writable(line.begin(), line.end());
    writable.push_back('\0');
    if (!CreateProcessA(nullptr, writable.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &job.process)) {
        error = "cannot start the job for nodes " + std::to_string(job.first) + "-" + std::to_string(job.last) +
                " (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    // Only the process handle is kept, for the wait and the exit code; RunTourJobs closes it.
    CloseHandle(job.process.hThread);
    return true;
}

// Waits for every job; at the first that fails the others are stopped.
bool WaitForJobs(std::vector<Job>& jobs, std::string& error) {
    std::vector<HANDLE> running;
    for (const Job& job : jobs) running.push_back(job.process.hProcess);
    bool failed = false;
    while (!running.empty()) {
        const DWORD done = WaitForMultipleObjects(DWORD(running.size()), running.data(), FALSE, INFINITE);
        if (done >= WAIT_OBJECT_0 + running.size()) {
            error = "waiting for the jobs failed (error " + std::to_string(GetLastError()) + ")";
            for (HANDLE h : running) TerminateProcess(h, 1);
            return false;
        }
        HANDLE finished = running[done - WAIT_OBJECT_0];
        // Handles and wait indices must stay in step, and a finished process stays signaled, so
        // leaving it in would end the next wait at once.
        running.erase(running.begin() + (done - WAIT_OBJECT_0));
        // Stays 1 if the exit code can't be read, which counts as a failure.
        DWORD code = 1;
        GetExitCodeProcess(finished, &code);
        if (code != 0 && !failed) {
            const auto job = std::find_if(jobs.begin(), jobs.end(),
                                          [&](const Job& j) { return j.process.hProcess == finished; });
            error = "the job for nodes " + std::to_string(job->first) + "-" + std::to_string(job->last) +
                    " failed (exit code " + std::to_string(code) + ")";
            failed = true;
            // The loop goes on until the stopped jobs have ended too. Their exit code 1 doesn't
            // replace the message, because `failed` is already set.
            for (HANDLE h : running) TerminateProcess(h, 1);
        }
    }
    return !failed;
}

}  // namespace

JobSplit ChooseJobSplit(int nodes, int processors, int jobs, int threads) {
    processors = std::max(1, processors);
    JobSplit split;
    split.jobs = jobs > 0 ? jobs : threads > 0 ? processors / threads : processors / 2;
    // Also lifts a zero from the divisions above: 8 processors with 16 threads asked give 8 / 16 =
    // 0, so one job.
    split.jobs = std::max(1, std::min({split.jobs, std::max(1, nodes), kMaxJobs}));
    // Uses the job count after the limits: 2 nodes on 8 processors cut 4 jobs to 2, and each gets
    // 4 threads.
    split.threads = threads > 0 ? threads : std::max(1, processors / split.jobs);
    return split;
}

int ProcessorCount() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return int(info.dwNumberOfProcessors);
}

bool RunTourJobs(const JobRun& run, std::string& staging, std::vector<std::string>& parts, std::string& error) {
    parts.clear();
    if (!MakeStaging(staging, error)) return false;
    std::vector<Job> jobs;
    const int count = run.split.jobs;
    for (int j = 0; j < count; ++j) {
        // Runs of consecutive nodes, the longer ones first.
        const int first = 1 + j * (run.nodes / count) + std::min(j, run.nodes % count);
        // Nodes count from 1 and `last` is inclusive. 10 nodes in 4 jobs give 1-3, 4-6, 7-8 and
        // 9-10. More jobs than nodes would leave empty ranges, which ChooseJobSplit's limit
        // prevents.
        const int last = first + run.nodes / count - (j < run.nodes % count ? 0 : 1);
        jobs.push_back({first, last, PathBelow(staging, "part-" + std::to_string(j + 1)), {}});
        parts.push_back(jobs.back().part);
    }
    size_t started = 0;
    while (started < jobs.size() && StartJob(run, jobs[started], error)) ++started;
    if (started < jobs.size()) {
        for (size_t j = 0; j < started; ++j) TerminateProcess(jobs[j].process.hProcess, 1);
    }
    jobs.resize(started);
    std::string waitError;
    // The wait comes first so that it also runs after a failed start, until the stopped jobs have
    // ended. With no job started it returns true, hence the second test.
    const bool done = WaitForJobs(jobs, waitError) && started == parts.size();
    for (const Job& job : jobs) CloseHandle(job.process.hProcess);
    // The message of a failed start wins over the exit codes of the jobs stopped because of it.
    if (error.empty()) error = waitError;
    return done;
}

void RemoveStaging(const std::string& staging) {
    if (!staging.empty()) RemoveFolderTree(staging);
}

}  // namespace host
