#pragma once
// Kinds of building-acoustics measurements.

// Kinds 3 and 6 are the measurements after the ISO standards (sound level difference without the
// building's flanking paths in the title of their charts).
bool isIsoMeasurementKind(int kind);
