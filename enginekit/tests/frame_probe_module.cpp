// A module on the engine frame with a definition of its own: three entries, description item 2,
// no host table, and a name longer than the host's 255-byte texts.
#include "EngineFrame.h"

namespace {

int16_t Zero() { return 0; }
int16_t One() { return 1; }
int16_t Two() { return 2; }

const EngineEntry kEntries[] = {reinterpret_cast<EngineEntry>(Zero), reinterpret_cast<EngineEntry>(One),
                                reinterpret_cast<EngineEntry>(Two)};

}  // namespace

const EngineModuleDefinition kEngineModule = {kEntries, 3, 2, false};
