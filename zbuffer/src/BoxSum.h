// The resolve's sum over one pixel's l x l sub-pixels when no fragment lies over them: each
// channel's colour times the weight 1 / (l * l), added in double, row by row and left to right.
#pragma once
#include <cstdint>

struct PixelRules;

// `count` pixels side by side: `first` points at the first one's top left sub-pixel (3 floats
// each), rows `subWidth` apart; pixel k's sums go to sums[3 k].
void BoxSumRow(const float* first, int l, int subWidth, double weight, int count, double* sums);

// One pixel (`first` at its top left sub-pixel), one channel at a time: the reference that
// BoxSumRow must equal bit for bit.
void BoxSumPlain(const float* first, int l, int subWidth, double weight, double sum[3]);

// The resolve of a row of `count` pixels without fragments, `first` as for BoxSumRow: each
// pixel's sums through the brightness and overflow rule (ApplyOverflowRule) into its 4 bytes
// (WritePixel) at `pixels`; mode 3 raises *maxChannel.
void ResolveRow(const float* first, int l, int subWidth, int count, const PixelRules& rules, uint8_t* pixels,
                double* maxChannel);
