#pragma once
// CDspFilterArray: the 64 channels x 10 free filters and 64 x 10 equalizers that the filter commands
// edit. The engine's input filters and the wave-file post filters are two such arrays, so that the
// commands have one implementation for both.
#include "dsp/biquad_bilinear.h"
#include "dsp/iir_filter.h"

class CIIRfilterBank;
class CSoundIn;

class CDspFilterArray {
public:
    static constexpr int kChannels = 64;
    static constexpr int kFilters = 10;

    virtual ~CDspFilterArray() = default;
    virtual CIIRfilter& FreeFilter(int channel, int k) = 0;
    virtual CBiquadBilinear& Equalizer(int channel, int k) = 0;
};

// The engine's input filters (applied to every block).
class CEngineFilterArray : public CDspFilterArray {
public:
    explicit CEngineFilterArray(CSoundIn& engine) : m_engine(engine) {}
    CIIRfilter& FreeFilter(int channel, int k) override;
    CBiquadBilinear& Equalizer(int channel, int k) override;

private:
    CSoundIn& m_engine;
};

// The wave-file post filters (the engine's equaliser bank).
class CPostFilterArray : public CDspFilterArray {
public:
    explicit CPostFilterArray(CIIRfilterBank& bank) : m_bank(bank) {}
    CIIRfilter& FreeFilter(int channel, int k) override;
    CBiquadBilinear& Equalizer(int channel, int k) override;

private:
    CIIRfilterBank& m_bank;
};
