/*
 * Turns a memory budget into balanced bands, and large bands into stripes; first plans and halved
 * ones share the same rounding.
 */
#include "BandSizing.h"
#include <algorithm>

uint64_t MemoryBudget(uint64_t physicalMemory, bool fragmentStore) {
    uint64_t budget = std::min(physicalMemory / 4, kBudgetCap);
    return fragmentStore ? budget / 2 : budget;
}

namespace {

// Both divisions round up, so bandRows stays within rowsFit: 100 rows with 30 fitting give 4 bands
// of 25.
void Balance(int rowCount, int rowsFit, BandPlan* plan) {
    plan->nBands = (rowCount + rowsFit - 1) / rowsFit;
    plan->bandRows = (rowCount + plan->nBands - 1) / plan->nBands;
}

}  // namespace

bool PlanBands(uint64_t budget, uint64_t bytesPerSubRow, int l, int rowCount, BandPlan* plan) {
    uint64_t perRow = bytesPerSubRow * static_cast<uint64_t>(l);
    uint64_t rowsFit = perRow ? budget / perRow : 0;
    if (rowsFit == 0 || rowCount < 1) return false;
    // The cap at rowCount keeps the narrowing to int in range.
    Balance(rowCount, static_cast<int>(std::min<uint64_t>(rowsFit, rowCount)), plan);
    return true;
}

int StripeRows(uint64_t bytesPerRow, int bandRows) {
    const uint64_t bandBytes = bytesPerRow * static_cast<uint64_t>(bandRows);
    if (bandBytes <= kStripedBandBytes || bandRows < 2) return bandRows;
    // 100 rows of 1 MiB make 7 stripes of at most 15 rows.
    const uint64_t stripes = std::min<uint64_t>((bandBytes + kStripeBytes - 1) / kStripeBytes, bandRows);
    return static_cast<int>((bandRows + stripes - 1) / stripes);
}

bool HalveBands(int rowCount, BandPlan* plan) {
    if (plan->bandRows <= 1) return false;
    // With bandRows at least 2 here, the halved divisor can't be 0.
    Balance(rowCount, plan->bandRows / 2, plan);
    return true;
}
