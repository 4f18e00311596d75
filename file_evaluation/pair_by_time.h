#pragma once
// Pairs two curves over time: for every point of the reference curve later than the threshold, the
// reference's value against the other curve's value at that time, sorted by the reference's value.
class CFloatMatrix;

void PairByTime(const CFloatMatrix& reference, const CFloatMatrix& other, CFloatMatrix& out,
                double threshold);
