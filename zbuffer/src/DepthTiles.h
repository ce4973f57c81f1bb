// The farthest stored depth of each tile of the band's depth buffer, taken once the depth pass
// is done. The depth test lets a sample through only where its depth is at most the stored one,
// so a polygon nearer than no tile under its box can pass it nowhere: the passes after the
// depth pass (shadow, colour) skip such a polygon whole instead of testing every sample.
#pragma once
#include <cstdint>
#include "WorkArray.h"

struct DepthTiles {
    static constexpr int kRows = 8, kColumns = 8;  // sub-rows and columns per tile
    WorkArray<double> farthest;                    // tile (row, column) at row * columns + column
    int columns = 0, rows = 0;                     // rows == 0: no tiles taken for these buffers

    // The tiles of `subRows` rows of `subWidth` depths; none when their array can't be had.
    void Take(const double* depth, int subWidth, int subRows);
    void Forget() { rows = 0; }
    // Whether every stored depth in sub-rows y0..y1 and columns j0..j1 (band-relative,
    // inclusive, clamped to the tiles) lies nearer than z; false without tiles.
    bool AllNearerThan(double z, int j0, int j1, int y0, int y1) const;
    void Free() {
        farthest.Free();
        rows = columns = 0;
    }
};
