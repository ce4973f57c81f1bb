// Tintport's menu command on the command add-on frame: the colour import, with nothing let
// out to the host.
#include <new>
#include "AddOnFrame.h"
#include "RalImport.h"

// Nothing may reach the host: whatever escapes ends the command with a warning.
int32_t AddOnCommandHandler(const void*) {
    try {
        ImportColours();
    } catch (const Ny::NyException& e) {
        ReportCommandFailure(e.GetID());
    } catch (const std::bad_alloc&) {
        ReportCommandFailure(kOutOfMemoryId);
    } catch (...) {
        ReportCommandFailure(0);
    }
    return 0;
}
