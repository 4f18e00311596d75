#pragma once
// CSTIAnalyzer: speech transmission index of a room from an impulse response (indirect method,
// Schroeder's formula): per octave band 125 Hz .. 8 kHz the modulation transfer at fourteen modulation
// frequencies from the squared band-filtered response, corrected by the band's signal-to-noise ratio,
// turned into transmission indices and weighted into STI, male and female STI and RASTI.
// No level-dependent masking, no reception threshold, no redundancy term in the plain STI.
#include <cstdio>
#include <vector>

#include "platform/base/cstring.h"
#include "room/single_frequency_dft.h"
#include "room/sti_result.h"
#include "room/sti_snr.h"

class CSTIAnalyzer {
public:
    CSTIAnalyzer();
    virtual ~CSTIAnalyzer() = default;
    CSTIAnalyzer(const CSTIAnalyzer&) = delete;
    CSTIAnalyzer& operator=(const CSTIAnalyzer&) = delete;

    // Fills result and mti from count samples at sampleRate; the caller sets snr first. A band the octave
    // filters cannot filter at this rate has no modulation (TI 0); when none can, the STI values are -1.
    void AnalyzeImpulseResponse(const float* ir, int count, int sampleRate);
    // Tab-separated MTF table and the STI/RASTI line; nothing when the file cannot be created.
    void WriteText(CString path) const;
    // The MTF table and the rating table as HTML into an open file; a null file writes nothing.
    void WriteHtmlTable(FILE* file) const;

    // Squares in place; returns the sum of the squares.
    static double SquareInPlace(float* x, int n);
    double SnrFactor(int k) const;
    // Corrected modulation transfer values of the frequencies into mOut; returns the mean transmission
    // index; the indices themselves go to tiOut when given.
    double ModulationTransfer(const float* squared, int n, const double* frequencies, int count, int band,
                              double energy, double* mOut, double* tiOut = nullptr) const;

    CSTIResult result;
    CSTI_SNR snr;
    double mti[kSTIBands] = {};

private:
    std::vector<float> m_buffer;
    CSingleFrequencyDFT m_transform;
};
