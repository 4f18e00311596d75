#pragma once
// Capture through the wave interface at the engine's sample width: 16-bit blocks go to the engine's
// 16-bit entry, 24- and 32-bit blocks are converted to floats (in pieces that fit the float buffer).
#include "audio/audio_in_mme.h"

class CAudioIn_MMEthreaded : public CAudioIn_MME {
public:
    static constexpr int kFloatBufferSize = 262144;

    // The engine's block callback's work for this input.
    static void PassBlock(AudioBasic* input, void* data, int bytes);

    float m_FloatBuffer[kFloatBufferSize];
};
