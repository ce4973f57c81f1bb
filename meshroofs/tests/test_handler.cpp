// The frame linked into the test program needs a command; the tests load the real module.
#include "AddOnFrame.h"
int32_t AddOnCommandHandler(const void*) { return 0; }
