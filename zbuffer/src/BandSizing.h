// How many image rows a band holds. The budget is a quarter of the machine's physical memory
// (half of that with the fragment store, whose pages come on top), but never more than
// kBudgetCap: the band buffers live in a 32-bit address space, whatever the machine has.
// Everything is computed in 64 bits.
#pragma once
#include <cstdint>

constexpr uint64_t kBudgetCap = 512ull << 20;

struct BandPlan {
    int bandRows = 0;
    int nBands = 0;
};

uint64_t MemoryBudget(uint64_t physicalMemory, bool fragmentStore);

// Balanced bands for rowCount rows when bytesPerSubRow * l bytes hold one image row's
// sub-pixel rows; false when not even one row fits the budget.
bool PlanBands(uint64_t budget, uint64_t bytesPerSubRow, int l, int rowCount, BandPlan* plan);

// The plan after a band buffer could not be had: half as many rows per band (false when a
// band of one row already failed).
bool HalveBands(int rowCount, BandPlan* plan);
