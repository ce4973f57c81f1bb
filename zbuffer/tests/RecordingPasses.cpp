/*
 * Replaces drawing with a global log that the element stage fills and PassSequence folds into
 * text; nothing here empties it, so the calls of successive jobs add up until the caller clears
 * it.
 */
#include "RecordingPasses.h"

std::vector<PassCall> g_passCalls;
std::function<void(RenderJob&, int32_t)> g_elementProbe;

namespace {

void BeginBandPasses(RenderJob&) {}

void RecordElement(RenderJob& job, int32_t element) {
    g_passCalls.push_back({job.passKind, job.passLight, element});
    if (g_elementProbe) g_elementProbe(job, element);
}

const PassStage kRecordingPasses = {BeginBandPasses, RecordElement};
// The recorder draws nothing, so nothing is shaded: a table of its own keeps the job's tests
// free of the shading library.
void NoPixel(RenderJob&, const ShadeInput&, ShadeResult&) {}
void NoRun(RenderJob&, const RunRow&, const RunSample*, int, bool, ShadeOneOfRun) {}
const ShadingStage kNoShading = {NoPixel, NoRun};

}  // namespace

EngineStages RecordingStages() { return EngineStages{&kRecordingPasses, &kNoShading}; }

std::string PassSequence(int elementCount) {
    std::string out;
    // elementCount must be above 0, or a log with calls in it would never be stepped through. With
    // 2, the calls (depth, 0, 1), (depth, 0, 2), (shadow, 1, 1) give "D0?", because the second run
    // breaks off early.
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
