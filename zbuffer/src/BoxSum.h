// The resolve's sum over one pixel's l x l sub-pixels when no fragment lies over them: each
// channel's colour times the weight 1 / (l * l), added in double, row by row and left to right.
#pragma once
#include <cstdint>

// `count` pixels side by side: `first` points at the first one's top left sub-pixel (3 floats
// each), rows `subWidth` apart; pixel k's sums go to sums[3 k].
void BoxSumRow(const float* first, int l, int subWidth, double weight, int count, double* sums);

// One pixel (`first` at its top left sub-pixel), one channel at a time: the reference that
// BoxSumRow must equal bit for bit.
void BoxSumPlain(const float* first, int l, int subWidth, double weight, double sum[3]);
