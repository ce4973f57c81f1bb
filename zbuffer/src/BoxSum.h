// The resolve's sum over one pixel's l x l sub-pixels when no fragment lies over them: each
// channel's colour times the weight 1 / (l * l), added in double, row by row and left to right.
#pragma once
#include <cstdint>

// `first` points at the pixel's top left sub-pixel (3 floats each), rows `subWidth` apart.
void BoxSum(const float* first, int l, int subWidth, double weight, double sum[3]);

// The same one channel at a time: the reference that BoxSum must equal bit for bit.
void BoxSumPlain(const float* first, int l, int subWidth, double weight, double sum[3]);
