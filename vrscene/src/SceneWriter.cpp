// Scene writer. The file follows the template line for line; the ROUTE statements of the
// first nodes name nodes defined further down, which the viewer resolves after reading the
// whole file. Node k takes the next run of links only when that run starts with from-node k,
// so a tour with fewer runs than nodes never reads past the last record. Lines are built in
// fixed buffers and the only memory taken is the layout's blocks, so nothing here can throw
// into the host.
#include "SceneWriter.h"
#include <cmath>
#include <cstring>
#include "HotSpotLayout.h"
#include "NyRoot.h"
#include "SceneText.h"

namespace vrscene {

namespace {

const double kDegToRad = 0.017453292519943295;
const double kPi = 3.141592653589793;
const size_t kTemplateLineBuffer = 256, kLineBuffer = 512, kImageNameBuffer = 256;
const size_t kDescriptionBytes = 31;

// Template line numbers.
enum Line {
    kHeader = 1, kSwitchBegin, kWhichChoice, kChoiceBegin, kVistaBegin, kCylinder, kFilename, kPosition,
    kVFov, kPitchRange, kVistaEnd, kChoiceSeparator, kLastChoiceEnd, kChoiceEnd, kSwitchEnd,
    kLinkBegin, kLinkUrl, kXBounds, kYBounds, kCursor, kTransition, kViewDir, kZoomAngle, kSwitchTo,
    kClickPt, kOverPt, kSwitchIt, kRouteClick, kRouteOver, kRouteSwitch, kLinkEnd, kDescription,
    kZoomRange, kDefaultZoomFirst = 34, kFirstViewValue = 41, kCameraLast = 49, kSphere = 50,
};

class SceneOutput {
public:
    SceneOutput(IO::EngineOutputFile* file, HMODULE module) : m_file(file), m_module(module) {}

    void Write(int line) {
        char text[kTemplateLineBuffer];
        Load(line, text);
        Put(text, std::strlen(text));
    }

    void Format(int line, ...) {
        char text[kTemplateLineBuffer], formatted[kLineBuffer];
        Load(line, text);
        va_list args;
        va_start(args, line);
        size_t length = FormatBoundedV(formatted, sizeof formatted, text, args);
        va_end(args);
        Put(formatted, length);
    }

    // A line whose only placeholder is a quoted text: the text is escaped and cut so that the
    // line, quotes and line end included, fits its buffer.
    void FormatQuoted(int line, const char* value, size_t length) {
        char text[kTemplateLineBuffer], fixed[kLineBuffer], inside[kLineBuffer];
        Load(line, text);
        size_t fixedLength = FormatBounded(fixed, sizeof fixed, text, "");
        size_t budget = fixedLength < kLineBuffer - 1 ? kLineBuffer - 1 - fixedLength : 0;
        EscapeVrmlString(value, length, inside, budget);
        Format(line, inside);
    }

private:
    void Load(int line, char* text) {
        HMODULE previous = rsManager::SetCurrentResourceModule(m_module);
        rsManager::LoadIndexedString(text, kTemplateList, static_cast<int16_t>(line), rsManager::kAnyLanguage,
                                     rsManager::kFormatList);
        rsManager::SetCurrentResourceModule(previous);
    }

    void Put(const char* text, size_t length) { m_file->WriteBytes(text, static_cast<uint32_t>(length), 0); }

    IO::EngineOutputFile* m_file;
    HMODULE m_module;
};

struct Run {
    const LinkRecord* first = nullptr;
    int32_t length = 0;
};

// Walks the runs of links in node order.
class RunCursor {
public:
    explicit RunCursor(const SceneRequest& r) : m_links(r.links), m_count(r.links ? r.linkCount : 0) {}

    Run Take(int node) {
        Run run;
        if (m_next >= m_count || m_links[m_next].fromNode != node) return run;
        run.first = &m_links[m_next];
        while (m_next < m_count && m_links[m_next].fromNode == node) {
            ++m_next;
            ++run.length;
        }
        return run;
    }

private:
    const LinkRecord* m_links;
    int32_t m_count;
    int32_t m_next = 0;
};

bool HasLinks(const SceneRequest& r) { return r.links && r.linkCount > 0; }

void WriteNodeImage(SceneOutput& out, const SceneRequest& r, int node) {
    char name[kImageNameBuffer] = "";
    size_t length = r.imageNamePattern
                        ? FormatBounded(name, sizeof name, r.imageNamePattern, r.imageNameArgument, node)
                        : 0;
    out.FormatQuoted(kFilename, name, length);
}

void WriteNodeDescription(SceneOutput& out, const SceneRequest& r, const Run& run) {
    const int32_t from = run.first->fromNode;
    if (!r.descriptions || from < 1 || from > r.nodeCount) return;
    const char* entry = r.descriptions[from - 1];
    size_t length = CutAtCharBoundary(entry, strnlen(entry, sizeof(NodeDescription)), kDescriptionBytes);
    out.FormatQuoted(kDescription, entry, length);
}

void WriteNodes(SceneOutput& out, const SceneRequest& r) {
    const double A = r.verticalAngle * kDegToRad;
    const double range = r.sphere ? kPi : A;
    RunCursor runs(r);
    for (int k = 1; k <= r.nodeCount; ++k) {
        Run run = HasLinks(r) ? runs.Take(k) : Run();
        out.Format(kVistaBegin, k - 1);
        out.Write(r.sphere ? kSphere : kCylinder);
        WriteNodeImage(out, r, k);
        if (run.first)
            out.Format(kPosition, double(run.first->x), double(run.first->y), double(run.first->z));
        else
            out.Format(kPosition, 0.0, 0.0, 0.0);
        out.Format(kVFov, -range, range);
        out.Format(kPitchRange, -range, range);
        if (run.first) WriteNodeDescription(out, r, run);
        out.Format(kZoomRange, A * (1.0 / 3.0), A);
        out.Write(kVistaEnd);
        out.Write(k == r.nodeCount ? kLastChoiceEnd : kChoiceSeparator);
    }
}

int ZeroBased(int32_t node) { return int32_t(uint32_t(node) - 1u); }

// The direction the viewer faces after switching along a link.
double ViewTurn(double direction) { return (direction >= 0 ? 180.0 - direction : -(direction + 180.0)) * kDegToRad; }

void WriteLinkScript(SceneOutput& out, const SceneRequest& r, const HotSpotRect& rect, const LinkRecord& link,
                     int j) {
    // Node numbers count from 1 and the scene's from 0; a number the engine was handed is
    // taken as it comes, wrapping at the 32-bit edge as the processor does, never overflowing.
    const int f = ZeroBased(link.fromNode), t = ZeroBased(link.toNode);
    const double W = r.width, H = r.height;
    out.Format(kLinkBegin, f, t, j);
    out.Write(kLinkUrl);
    out.Format(kXBounds, 1 - rect.right / W, 1 - rect.left / W);
    out.Format(kYBounds, rect.top / H, rect.bottom / H);
    out.Write(kCursor);
    out.Write(kTransition);
    out.Format(kViewDir, 0.0, ViewTurn(link.direction), 0.0);
    out.Format(kZoomAngle, r.verticalAngle * kDegToRad * 0.5);
    out.Format(kSwitchTo, t);
    out.Write(kClickPt);
    out.Write(kOverPt);
    out.Write(kSwitchIt);
    out.Format(kRouteClick, f, f, t, j);
    out.Format(kRouteOver, f, f, t, j);
    out.Format(kRouteSwitch, f, t, j);
    out.Write(kLinkEnd);
}

void WriteLinks(SceneOutput& out, const SceneRequest& r) {
    if (!HasLinks(r) || r.nodeCount < 1 || r.width <= 0 || r.height <= 0) return;
    RunCursor runs(r);
    for (int k = 1; k <= r.nodeCount; ++k) {
        Run run = runs.Take(k);
        int16_t count = 0;
        HotSpotRect* rects = nullptr;
        LinkRecord* copies = nullptr;
        if (ComputeLinkHotSpots(run.length, run.first, r.hotSpotAngle, k, r.height, r.width, &count, &rects, &copies,
                                r.sphere) != kEngineOk)
            continue;
        for (int j = 0; j < count; ++j) WriteLinkScript(out, r, rects[j], copies[j], j);
        bmManager::Free(&rects);
        bmManager::Free(&copies);
    }
}

}  // namespace

void WriteScene(const SceneRequest& r, HMODULE templateModule) {
    if (!r.file) return;
    SceneOutput out(r.file, templateModule);
    r.file->OpenForWriting(IO::EngineOutputFile::kCreateOrReplace);
    out.Write(kHeader);
    for (int line = kDefaultZoomFirst; line <= kCameraLast; ++line) {
        if (line == kFirstViewValue)
            out.Format(line, r.viewAngle * kDegToRad * 0.5);
        else
            out.Write(line);
    }
    out.Write(kSwitchBegin);
    out.Write(kWhichChoice);
    out.Write(kChoiceBegin);
    WriteNodes(out, r);
    out.Write(kChoiceEnd);
    out.Write(kSwitchEnd);
    WriteLinks(out, r);
    r.file->CloseFile();
}

}  // namespace vrscene
