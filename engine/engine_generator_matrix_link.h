#pragma once
// CEngineGeneratorMatrixLink: the engine's output side of the generator matrix over the built-in
// generator's own matrix (CGeneratorMatrix): the output callback reads each output channel's gain,
// calibration and generator lists from it and feeds its channel meters.
#include <cstdint>

#include "engine/engine_generator_matrix.h"

class CGeneratorMatrix;

class CEngineGeneratorMatrixLink : public CEngineGeneratorMatrix {
public:
    explicit CEngineGeneratorMatrixLink(CGeneratorMatrix& matrix);

    void Link(int slot, CSynth* synth, CEngineGeneratorWindow* window) override;
    void SetSampleRate(double sampleRate) override;
    // A copy of the channel's settings taken whole under the matrix lock; the master gain is in its dB.
    // Channels beyond the matrix's channel count are inactive. Called from the output thread only.
    Channel* GetChannel(int channel) override;
    void FeedStatistics(int channel, const int32_t* samples, int count) override;
    void Serialize(CArchive& ar) override;

    CGeneratorMatrix& Matrix() { return m_matrix; }

private:
    CGeneratorMatrix& m_matrix;
    Channel m_channels[64];
};
