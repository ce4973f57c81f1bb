/*
 * Logs each element the driver visits instead of drawing it, and folds the log into a short text
 * that a test can compare. A call is logged before the probe runs, so the probe finds it as the
 * last entry.
 */
#include "RecordingPasses.h"
#include "ElementPass.h"

std::vector<PassCall> g_passCalls;
std::function<void(RenderJob&, int32_t)> g_elementProbe;

void BeginBandPasses(RenderJob&) {}

void RenderElement(RenderJob& job, int32_t element) {
    g_passCalls.push_back({job.passKind, job.passLight, element});
    if (g_elementProbe) g_elementProbe(job, element);
}

// With two elements, calls for 1, 2, 1, 2 in a depth and then a colour pass give "D0 C0"; without
// the last call the result is "D0?". elementCount must be above 0 once calls are logged, because
// the loop advances by it.
std::string PassSequence(int elementCount) {
    std::string out;
    for (size_t i = 0; i < g_passCalls.size(); i += elementCount) {
        const PassCall& first = g_passCalls[i];
        for (int e = 0; e < elementCount; ++e) {
            if (i + e >= g_passCalls.size()) return out + "?";
            const PassCall& c = g_passCalls[i + e];
            if (c.kind != first.kind || c.light != first.light || c.element != e + 1) return out + "?";
        }
        const char kind = first.kind == PassKind::kDepth ? 'D' : first.kind == PassKind::kShadow ? 'S' : 'C';
        out += (out.empty() ? "" : " ") + std::string(1, kind) + std::to_string(first.light);
    }
    return out;
}
