#pragma once
// The channel matrix's calibration button opens the per-channel level calibration on the view that owns
// the matrix; the application installs that link while it exists.
void InstallLevelCalibrationHook();
void RemoveLevelCalibrationHook();
