#pragma once
// Loudness and roughness of one channel of a wave file, for the batch analysis and the level-time
// view. Both cut the file into blocks of 8192 frames (the frames after the last whole block are not
// analysed) and hand the models 48 kHz samples: a file at another rate is converted to 48 kHz first,
// because the models' filters and tables exist for that rate only.
#include "platform/base/cstring.h"

class CRoughness;
class CTimeVaryingLoudnessBlock;

constexpr int kWaveAnalysisBlock = 8192;
constexpr double kMaxTimeVaryingLoudnessSeconds = 600.0;

// Calibrated in pascals: 10^(gainDb/20), times the channel's scale when the file carries an "APx5"
// chunk, times 2e-5 and 0.965. The loudness, band-level and specific-loudness series stay in the
// analyser (band-level offset 1.82 dB). Returns the number of loudness values, or 0 after the message
// "For timevariant loudness we can analyse max 10 minutes" for a file longer than 600 s.
int calcLoudnessOfWave(CTimeVaryingLoudnessBlock* analyser, CString path, int channel, double gainDb);

// Gain 10^(gainDb/20) alone; one roughness value per block into the model's result array, whose count
// is the result. Writes the calibration note.
int calcRoughnessOfWave(CRoughness* model, CString path, int channel, double gainDb);
