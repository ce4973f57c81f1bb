// The warning that ends a failed import, from the add-on frame's texts (STRS 32590).
#include <cstdio>
#include "AddOnMessages.h"
#include "RalImport.h"

namespace {
enum : int16_t { kFrameErrorNumber = 7 };
}  // namespace

void ReportCommandFailure(Ny::Int32 id) {
    try {
        if (id == kOutOfMemoryId) {
            ShowWarning(MessageText(kMessageOutOfMemory));
            return;
        }
        char text[kRingBufferSize];
        std::snprintf(text, sizeof text, LookupString(kFrameTextList, kFrameErrorNumber), int(id));
        ShowWarning(text);
    } catch (...) {
        // a warning that can't be shown ends silently: nothing may reach the host
    }
}
