// The farthest stored depth of each tile of the band's depth buffer, taken once the depth pass
// is done. The depth test lets a sample through only where its depth is at most the stored one,
// so a polygon nearer than no tile under its box can pass it nowhere: the passes after the
// depth pass (shadow, colour) skip such a polygon whole instead of testing every sample.
//
// The depth pass says where it wrote (Touch): a tile it never touched still holds the cleared
// depth, and Take reads only the touched ones again. The buffer's next clear (the next stripe
// or band reuses it) puts the cleared depth back only where the pass wrote since the last one.
#pragma once
#include <cstdint>
#include "WorkArray.h"

struct DepthTiles {
    static constexpr int kRows = 8, kColumns = 8;  // sub-rows and columns per tile
    WorkArray<double> farthest;                    // tile (row, column) at row * columns + column
    WorkArray<uint8_t> touched;                    // 1: written since the tile was last taken
    int columns = 0, rows = 0;                     // rows == 0: no tiles for these buffers
    bool allTouched = false;
    // Tiles written since the buffer was last cleared, on a grid of writtenColumns by
    // writtenRows tiles; all of the buffer before the first clear, or when a pass can't say.
    WorkArray<uint8_t> written;
    int writtenColumns = 0, writtenRows = 0;
    bool allWritten = true;

    // The tiles of `subRows` rows of `subWidth` depths, each at `cleared` (the depth of the
    // cleared buffer) and none touched; none when their arrays can't be had.
    void Begin(int subWidth, int subRows, double cleared);
    // Marks the tiles under columns j0..j1 and sub-rows y0..y1 (band-relative, inclusive,
    // clamped to the tiles) as written.
    void Touch(int j0, int j1, int y0, int y1);
    void TouchAll() { allTouched = allWritten = true; }
    // Puts `cleared` into every depth of the subRows x subWidth buffer that may have been
    // written since the last clear, and forgets the writes.
    void ClearWritten(double* depth, int subWidth, int subRows, double cleared);
    // The same in two halves, for the job's threads: PlanClear on the caller's thread (it may
    // take the marks' block) answers whether the whole buffer is cleared; ClearTileRows then
    // clears tile rows ty0..ty1-1, and pieces of disjoint tile rows may run at once.
    bool PlanClear(int subWidth, int subRows);
    void ClearTileRows(double* depth, int subWidth, int subRows, double cleared, bool whole, int ty0, int ty1);
    // Takes the farthest depth of each touched tile from the buffer; the touches are forgotten.
    void Take(const double* depth, int subWidth, int subRows);
    void Forget() { rows = 0; }
    // Whether every stored depth in sub-rows y0..y1 and columns j0..j1 (band-relative,
    // inclusive, clamped to the tiles) lies nearer than z; false without tiles.
    bool AllNearerThan(double z, int j0, int j1, int y0, int y1) const;
    void Free() {
        farthest.Free();
        touched.Free();
        written.Free();
        rows = columns = writtenColumns = writtenRows = 0;
        allWritten = true;
    }
};
