// The band loop of a job: for each band, clear it, fill its colours from the host image, run
// the passes (depth, shadow, colour, with the light loop of per-light shadows), resolve it into
// the image and announce the rows with RowsDone. A large band goes through these steps stripe
// by stripe (BandSizing.h) before its RowsDone.
#pragma once
#include "RenderJobRecord.h"

// Runs every band; false when the job was aborted.
bool RunBands(RenderJob& job);

// The steps of one band, open for tests and the benchmark.
int BandLastRow(const JobSetup& job, int firstRow);        // of the band starting at firstRow
void BeginBand(RenderJob& job, int firstRow, int lastRow);  // rows, bounds, clear, background fill
void ResolveBand(RenderJob& job);                         // sub-pixels into the image's pixels

// Overflow mode 3 at the end of a job that reached the image's last row: rows 0..height-1.
void RescaleImage(RenderJob& job);
