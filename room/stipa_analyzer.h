#pragma once
// CSTIPAanalyzer: the speech transmission index measured live from a modulated test signal (the direct
// method): the first input channel is split into octave bands, each band's envelope is low-passed and
// decimated, and the depth of the test signal's modulations is measured in every band; with the
// signal-to-noise table and, when asked, auditory masking and the reception threshold this gives the STI,
// recomputed after every block once 2 s of settling have passed. Versions: 0 "STIPA 2003" (six bands,
// male or female), 1 "RASTI", 2 "NTI-STIPA", 3 "STIPA 2011", 4 "STIPA 2013".
//
// The engine's work thread calls ProcessBlock; the user-interface thread reconfigures it (Reset,
// SetVersion) and reads the results. One lock keeps a reconfiguration from ever meeting a block in
// progress; the results are single doubles the window reads as they stand.
//
// Field mapping onto the engine's view of the analyser: version = m_nMethod, level correction =
// m_bMasking, masking rule = m_nEdition (1 "ED4.0 2011", 0 "ED3.0 2003"), band mean squares =
// m_dBandPower, the depths at the higher and lower frequency = m_dM1 and m_dM2, the RASTI depths =
// m_dRastiM, the 125 and 250 Hz reference octaves = m_dBroadbandPower, analysed samples (after settling)
// = m_nSamples, the mix file = m_strNoiseFile (on: m_nNoiseMode != 0, gain in dB: m_dNoiseLevel).
#include <atomic>
#include <mutex>

#include "audio/wavread.h"
#include "dsp/decimator.h"
#include "dsp/iir_filter.h"
#include "engine/engine_stipa_analyser.h"
#include "room/speech_level_meter.h"
#include "room/sti_snr.h"

class CSTIPAanalyzer : public CEngineSTIPAAnalyser {
public:
    static constexpr int kMaxBands = 7;
    static constexpr int kMaxModFreqs = 5;
    static constexpr int kPiece = 1024;

    CSTIPAanalyzer();
    ~CSTIPAanalyzer() override;
    CSTIPAanalyzer(const CSTIPAanalyzer&) = delete;
    CSTIPAanalyzer& operator=(const CSTIPAanalyzer&) = delete;

    // Filters for the version and the rate, accumulators cleared, both STI fields -1, a new settling
    // period; waits for a block in progress.
    void Reset();
    void SetVersion(int v);
    // Clears the running flag and waits until no block is in progress.
    void WaitIdle();
    // One block of the first channel (the mix is added in place).
    void ProcessBlock(float* samples, int count);

    int GetBandCount() const { return CEngineSTIPAAnalyser::GetBandCount(m_nMethod); }
    double GetBandCenter(int k) const;
    int GetModFreqCount(int k) const;
    // Versions 0, 2, 3, 4: j = 0 the higher, j = 1 the lower frequency; version 1: the j-th RASTI one.
    double GetModFreq(int k, int j) const;
    CIIRfilter* GetModFilter(int j, int k);
    // Lower and upper edge of the band filter of band k as last set up.
    double GetBandLow(int k) const { return m_bandLow[k]; }
    double GetBandHigh(int k) const { return m_bandHigh[k]; }
    int GetDecimation() const { return m_nDecimation; }

    double SnrFactor(int k) const;
    // Versions 0, 3, 4 from m_dM1/m_dM2 (corrected in place with level correction on), 1 and 2 from the
    // depths per modulation frequency; both also set m_dMTI.
    double ComputeSTI();
    double ComputeSTIMulti();

    // The engine's entries.
    void Process(float* channel0, int count) override { ProcessBlock(channel0, count); }
    // Any change of the settings starts a new measurement with them (a new settling period).
    void Evaluate() override { Reset(); }
    void SetMethod(int method) override { SetVersion(method); }
    double GetRmsLevel() const override { return m_meter.GetLeq(); }
    double GetSpeechLevel() const override { return m_meter.GetSpeechLevel(); }
    static CString GetCategoryText(double sti);
    static CString GetRatingText(double sti);

    // The system's signal-to-noise table, indexed by octave from 125 Hz.
    CSTI_SNR m_snr;

    // Counters: samples since Reset, settling length, decimated samples after settling.
    long long m_nTotal = 0;
    long long m_nSettle = 0;
    long long m_nDecimated = 0;
    // Running means of the decimated envelopes and of the modulation filter outputs.
    double m_dDC[kMaxBands] = {};
    double m_dMSHi[kMaxBands] = {};
    double m_dMSLo[kMaxBands] = {};
    double m_dMSj[kMaxModFreqs][kMaxBands] = {};
    // Depths per modulation frequency (versions 1 and 2).
    double m_dMj[kMaxModFreqs][kMaxBands] = {};
    std::atomic<int> m_bBusy{0};

    CSpeechLevelMeter m_meter;

private:
    void ResetLocked();
    void SetupFilters();
    void ProcessPiece(float* x, int count);
    // The depths from the running means.
    void UpdateDepths();
    // Copies the version's depths per frequency into the fields the window reads.
    void PublishMultiDepths();
    double DepthFactor(int k) const;

    std::mutex m_lock;
    int m_nDecimation = 400;
    double m_bandLow[kMaxBands] = {};
    double m_bandHigh[kMaxBands] = {};
    CIIRfilter m_bandFilter[kMaxBands];
    CIIRfilter m_envelopeFilter[kMaxBands];
    CIIRfilter m_modFilter[kMaxModFreqs][kMaxBands];
    CIIRfilter m_refFilter[2];
    CDecimator m_decimator[kMaxBands];
    Cwavread m_mix;
};
