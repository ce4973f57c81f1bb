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

// A band whose buffers are far larger than the caches is worked in stripes of about
// kStripeBytes: every step of a band (clear, passes, resolve) runs per stripe over the first
// rows of the band's buffers, and RowsDone still announces the whole band. The sub-pixels a
// stripe works stay in the caches between passes, and only the first stripe's pages are ever
// touched. A band of at most kStripedBandBytes is worked whole.
constexpr uint64_t kStripeBytes = 16ull << 20, kStripedBandBytes = 64ull << 20;

// Rows per stripe of a band of bandRows rows, each row taking bytesPerRow (balanced like
// the bands; bandRows when the band is worked whole).
int StripeRows(uint64_t bytesPerRow, int bandRows);

// The plan after a band buffer could not be had: half as many rows per band (false when a
// band of one row already failed).
bool HalveBands(int rowCount, BandPlan* plan);
