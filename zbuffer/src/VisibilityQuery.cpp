// The query needs the element passes; until they draw, it answers failure instead of a
// report that would call every element hidden.
#include "VisibilityQuery.h"
#include "EngineFrame.h"

int16_t VisibilityQuery(int32_t, int32_t, int32_t) { return kEngineFailure; }
