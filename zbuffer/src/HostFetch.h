// The host's fetch operations as the passes call them: the record's address, or null when the
// slot is empty, the host answers non-zero or hands out no record.
#pragma once
#include "RenderJobRecord.h"

template <int S, class T, class... Args>
const T* FetchRecord(const RenderJob& job, Args... args) {
    auto fetch = HostFunction<S>(*job.host);
    if (!fetch) return nullptr;
    job.stats.Count(job.stats.figures.hostFetches);
    const T* record = nullptr;
    return fetch(&record, args...) == 0 ? record : nullptr;
}

// A number the host counts with, as a sum of two numbers the host gave: null outside int32.
inline bool SumFits(int64_t sum) { return sum >= INT32_MIN && sum <= INT32_MAX; }
