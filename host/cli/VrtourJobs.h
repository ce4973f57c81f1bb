// `modhost vrtour --jobs N`: the tour's nodes rendered by N child modhost processes, each
// rendering a run of consecutive nodes as a part (`vrtour --nodes K-L`) into a staging folder
// of its own; the parent then writes the tour from the parts, as `--assemble` does, so the
// output is the very bytes of one process's run. A job that fails stops the others, and the
// staging folders go whatever the outcome.
#pragma once
#include <string>
#include <vector>

namespace host {

// How a run spreads over the machine: `jobs` processes of `threads` engine threads each.
struct JobSplit {
    int jobs = 1, threads = 1;
};

// The split for `nodes` nodes on `processors` processors, `jobs` and `threads` as given (0: not
// given). Unless told otherwise, half as many jobs as processors (at most one per node and
// kMaxJobs), and the processors shared out among them as engine threads.
constexpr int kMaxJobs = 64;
JobSplit ChooseJobSplit(int nodes, int processors, int jobs, int threads);

// The processors this process may run on.
int ProcessorCount();

struct JobRun {
    std::string tourPath;
    std::vector<std::string> passOn;  // options every job gets (--engine, --band-rows, ...)
    JobSplit split;
    int nodes = 0;
};

// Runs the jobs into part folders below a fresh staging folder; `parts` names them. False with
// `error` when a job could not be started or failed (its own message went to stderr before).
// The caller removes `staging` with RemoveStaging whatever the result.
bool RunTourJobs(const JobRun& run, std::string& staging, std::vector<std::string>& parts, std::string& error);
void RemoveStaging(const std::string& staging);

}  // namespace host
