#pragma once
// The weighted improvement of impact sound insulation of a material sample after ISO 717-2: the
// reference floor lowered by the sample's improvement is rated against the ISO 717-2 reference curve in
// whole-dB shifts, and the improvement is 78 dB less the shifted curve at 500 Hz.
class CMaterialSample;

// The ISO 717-2 reference floor Ln,r,0 at 100 ... 3150 Hz.
extern const float kReferenceFloorLevels[16];

// The improvement of the record's bands (at most 16) against the reference floor (16 floats).
double CalcSampleDeltaLw(const CMaterialSample& sample, const float* referenceFloor);
// The same from the 16 bands' level, reference improvement and reference level; with one array given
// three times it rates a plain improvement spectrum.
double CalcDeltaLwFromBands(const float* level, const float* deltaLRef, const float* levelRef,
                            const float* referenceFloor);
