// The machine's total physical memory, the figure the band budget starts from. A host may set
// it for the process through ENGINE_PHYSICAL_MEMORY (decimal bytes, see EngineHostTable.h).
//
// The figure is read here; the two questions to the system (the process environment's
// variable, the machine's memory) are answered by PhysicalMemory_win.cpp.
#pragma once
#include <cstddef>
#include <cstdint>

uint64_t TotalPhysicalMemory();

// Platform side: the variable's text into `text` (false when it is unset or does not fit),
// and the memory the system reports.
bool ReadPhysicalMemoryVariable(char* text, size_t size);
uint64_t SystemPhysicalMemory();
