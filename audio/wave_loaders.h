#pragma once
// Whole wave files into memory for the level checks and reports, and the conversion of a recording to
// MP3 by the external encoder.
#include <vector>

#include "audio/wave_mono_samples.h"
#include "audio/wave_sample_matrix.h"
#include "platform/base/cstring.h"

// 0 when the file ended before a "data" chunk, else 1; problems are shown in a message box and the
// record keeps what was read.
int LoadWaveMono(const CString& path, CWaveMonoSamples& record);
int LoadWaveMatrix(const CString& path, CWaveSampleMatrix& matrix);
// RMS of a mono file's samples at full scale 1; -1.0 when nothing was loaded.
double LoadWavMonoLevel(const CString& path);
// One RMS per channel into rms; the channel count, 0 when nothing was loaded.
int LoadWavMultiChannelLevel(const CString& path, std::vector<double>& rms);
