#include "DepthTiles.h"
#include <algorithm>
#include <cmath>
#include <emmintrin.h>

namespace {

// Takes into `tile` the larger of itself and each depth of one sub-row's tile (kColumns
// depths, fewer at the row's end). Depths are finite: the buffer holds the far depth or a
// finite sample depth.
void WidenTile(const double* depth, int count, double& tile) {
    if (count == DepthTiles::kColumns) {
        __m128d m = _mm_max_pd(_mm_loadu_pd(depth), _mm_loadu_pd(depth + 2));
        m = _mm_max_pd(m, _mm_max_pd(_mm_loadu_pd(depth + 4), _mm_loadu_pd(depth + 6)));
        m = _mm_max_sd(m, _mm_unpackhi_pd(m, m));
        tile = std::max(tile, _mm_cvtsd_f64(m));
        return;
    }
    for (int k = 0; k < count; ++k) tile = std::max(tile, depth[k]);
}

// The tiles under columns j0..j1 and sub-rows y0..y1 on a grid of `across` by `down` tiles,
// clamped to it (inclusive; empty when a last is below its first).
struct TileRange {
    int tx0, tx1, ty0, ty1;
};
inline TileRange TilesUnder(int across, int down, int j0, int j1, int y0, int y1) {
    return {std::max(j0, 0) / DepthTiles::kColumns, std::min(j1 / DepthTiles::kColumns, across - 1),
            std::max(y0, 0) / DepthTiles::kRows, std::min(y1 / DepthTiles::kRows, down - 1)};
}

// Sets the marks of those tiles.
void MarkTiles(uint8_t* marks, int across, int down, int j0, int j1, int y0, int y1) {
    const TileRange t = TilesUnder(across, down, j0, j1, y0, y1);
    for (int ty = t.ty0; ty <= t.ty1; ++ty)
        for (int tx = t.tx0; tx <= t.tx1; ++tx) marks[ty * across + tx] = 1;
}

}  // namespace

void DepthTiles::Begin(int subWidth, int subRows, double cleared) {
    rows = 0, allTouched = false;
    const int across = (subWidth + kColumns - 1) / kColumns, down = (subRows + kRows - 1) / kRows;
    const int64_t count = static_cast<int64_t>(across) * down;
    if (subWidth < 1 || subRows < 1 || !farthest.Reserve(count, 1024) || !touched.Reserve(count, 1024)) return;
    std::fill(farthest.data, farthest.data + count, cleared);
    std::fill(touched.data, touched.data + count, 0);
    columns = across, rows = down;
}

void DepthTiles::Touch(int j0, int j1, int y0, int y1) {
    MarkTiles(touched.data, columns, rows, j0, j1, y0, y1);
    if (y1 / kRows >= writtenRows || (rows > 0 && columns != writtenColumns))
        allWritten = true;  // the grids disagree: a full clear next time
    else
        MarkTiles(written.data, writtenColumns, writtenRows, j0, j1, y0, y1);
}

bool DepthTiles::PlanClear(int subWidth, int subRows) {
    const int across = (subWidth + kColumns - 1) / kColumns, down = (subRows + kRows - 1) / kRows;
    if (!allWritten && across == writtenColumns && down <= writtenRows) return false;
    const int64_t count = static_cast<int64_t>(across) * down;
    allWritten = !written.Reserve(count, 1024);
    if (allWritten) return true;
    std::fill(written.data, written.data + count, 0);
    writtenColumns = across, writtenRows = down;
    return true;
}

void DepthTiles::ClearTileRows(double* depth, int subWidth, int subRows, double cleared, bool whole, int ty0, int ty1) {
    const int across = (subWidth + kColumns - 1) / kColumns;
    for (int ty = ty0; ty < ty1; ++ty) {
        const int lastRow = std::min(subRows, (ty + 1) * kRows);
        if (whole) {
            std::fill(depth + static_cast<int64_t>(ty) * kRows * subWidth, depth + static_cast<int64_t>(lastRow) * subWidth,
                      cleared);
            continue;
        }
        uint8_t* marks = written.data + static_cast<int64_t>(ty) * writtenColumns;
        for (int tx = 0; tx < across;) {
            if (!marks[tx]) {
                ++tx;
                continue;
            }
            int end = tx;  // a run of written tiles, cleared row by row at once
            while (end < across && marks[end]) ++end;
            const int j0 = tx * kColumns, j1 = std::min(subWidth, end * kColumns);
            for (int y = ty * kRows; y < lastRow; ++y) {
                double* row = depth + static_cast<int64_t>(y) * subWidth;
                std::fill(row + j0, row + j1, cleared);
            }
            // A tile row that reaches past this buffer's rows keeps its marks: rows below may
            // be a later, taller stripe's.
            if (lastRow == (ty + 1) * kRows) std::fill(marks + tx, marks + end, 0);
            tx = end;
        }
    }
}

void DepthTiles::ClearWritten(double* depth, int subWidth, int subRows, double cleared) {
    const bool whole = PlanClear(subWidth, subRows);
    ClearTileRows(depth, subWidth, subRows, cleared, whole, 0, (subRows + kRows - 1) / kRows);
}

void DepthTiles::Take(const double* depth, int subWidth, int subRows) {
    for (int ty = 0; ty < rows; ++ty) {
        double* tiles = farthest.data + static_cast<int64_t>(ty) * columns;
        uint8_t* marks = touched.data + static_cast<int64_t>(ty) * columns;
        if (allTouched) std::fill(marks, marks + columns, 1);
        for (int tx = 0; tx < columns; ++tx)
            if (marks[tx]) tiles[tx] = -HUGE_VAL;
        // Sub-row by sub-row, so that the buffer is read in order.
        for (int y = ty * kRows; y < std::min(subRows, (ty + 1) * kRows); ++y) {
            const double* row = depth + static_cast<int64_t>(y) * subWidth;
            for (int tx = 0; tx < columns; ++tx)
                if (marks[tx]) WidenTile(row + tx * kColumns, std::min(kColumns, subWidth - tx * kColumns), tiles[tx]);
        }
        std::fill(marks, marks + columns, 0);
    }
    allTouched = false;
}

bool DepthTiles::AllNearerThan(double z, int j0, int j1, int y0, int y1) const {
    if (rows == 0) return false;
    const TileRange t = TilesUnder(columns, rows, j0, j1, y0, y1);
    for (int ty = t.ty0; ty <= t.ty1; ++ty) {
        const double* tiles = farthest.data + static_cast<int64_t>(ty) * columns;
        for (int tx = t.tx0; tx <= t.tx1; ++tx)
            if (!(tiles[tx] < z)) return false;
    }
    return true;
}
