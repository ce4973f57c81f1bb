// Tintport's menu command on the command add-on frame: the colour import, with nothing let
// out to the host.
#include "AddOnFrame.h"
#include "RalImport.h"

// Whatever escapes the command ends it silently: nothing may reach the host.
int32_t AddOnCommandHandler(const void*) {
    try {
        ImportColours();
    } catch (...) {
    }
    return 0;
}
