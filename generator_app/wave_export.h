#pragma once
// Writes what the synthesizer plays into a wave file: always two channels; 16-bit PCM, or with 32-bit
// synthesizer samples 24 bits (the upper three bytes of each sample) when the record asks for 24 bits
// per sample and 32 bits otherwise. The length is the whole seconds asked for, rounded up to whole
// blocks of 2048 frames, and limited to what a RIFF file can hold.
#include <cstdint>

#include "platform/base/cstring.h"

class CSynth;

constexpr int kWaveExportBlockFrames = 2048;

// The frames written for a length in seconds at a rate.
int64_t WaveExportFrames(int sampleRate, double seconds, int bytesPerFrame);

// Returns the frames written, or -1 when the file could not be created or written (a file begun stays
// as far as it was written). The synthesizer's channel count is restored afterwards.
int64_t WriteSynthWaveFile(CSynth& synth, const CString& path, double seconds);
