// Whether a dialog that a module opens can be seen and answered by a person. Under Wine the
// desktop names its display device, whose registry key names the graphics driver: the null
// driver shows nothing, nor does a desktop without a driver (the X11 driver without an X
// server). On Windows a window station that is not interactive shows nothing.
#pragma once
#include <string>

namespace host {

// False with `why` set ("the graphics driver is Wine's null driver") when nobody can see a dialog.
bool DialogsCanBeShown(std::string& why);

}  // namespace host
