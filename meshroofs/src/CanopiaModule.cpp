// Canopia's menu command: the conversion inside the guard that turns its error record into
// one warning. Nothing leaves the handler.
#include "AddOnFrame.h"
#include "AddOnMessages.h"
#include "MeshRoofs.h"

int32_t AddOnCommandHandler(const void*) {
    try {
        ConvertSelectedMeshes();
    } catch (const TCerror& error) {
        ReportTCerror(error);
    } catch (...) {
        // anything else ends the command silently
    }
    return 0;
}
