// Elements are not drawn yet: every pass leaves the band as it was cleared, so a render shows
// the resolved background.
#include "ElementPass.h"

void RenderElement(RenderJob&, int32_t) {}
