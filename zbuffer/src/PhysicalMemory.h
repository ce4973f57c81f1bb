// The machine's total physical memory, the figure the band budget starts from. A host may set
// it for the process through ENGINE_PHYSICAL_MEMORY (decimal bytes, see EngineHostTable.h).
#pragma once
#include <cstdint>

uint64_t TotalPhysicalMemory();
