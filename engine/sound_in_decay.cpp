// CSoundIn: energy decay and reverberation times of the measured impulse, and the band-centre table.
#include <algorithm>
#include <cmath>
#include <new>

#include "engine/sound_in.h"

namespace {

constexpr int kDecayStep = 32; // samples per energy point
constexpr int kOctaveBands = 8;
constexpr int kThirdOctaveBands = 32;
constexpr int kThirdOctaveFirst = 3; // 20 Hz

} // namespace

// Copies the centres of the selected filter bank and sets m_nBandCount, which limits the band loop
// in EvaluateDecay. The count is cut to what the bank holds: 30 third-octave entries would give 30
// - 3 = 27 bands instead of 32, and a bank that is too short gives 0.
void CSoundIn::SetBandCenterFrequencies() {
    const bool third = m_nBandMode == 3;
    const CBandFilterBase& filter = third ? static_cast<const CBandFilterBase&>(m_ThirdOctaveCentres)
                                          : static_cast<const CBandFilterBase&>(m_OctaveCentres);
    const int first = third ? kThirdOctaveFirst : 0;
    const int wanted = third ? kThirdOctaveBands : kOctaveBands;
    const int count = std::max(0, std::min(wanted, filter.m_bandCount - first));
    for (int i = 0; i < count; ++i)
        m_dBandCentre[i] = static_cast<float>(filter.m_centres[first + i]);
    m_nBandCount = count;
}

void CSoundIn::FreeDecayBuffers() {
    delete[] m_pDecayEnergy;
    delete[] m_pDecayWork;
    m_pDecayEnergy = nullptr;
    m_pDecayWork = nullptr;
    m_nDecayAllocated = 0;
}

// Sums the squared impulse forward in time and finds where the remaining energy drops below the
// two evaluation levels. An early return leaves the previous times in place. The display must hold
// D values for each channel, which ComputeDisplayResults checks before it calls this.
void CSoundIn::EvaluateDecay() {
    const int D = m_nHalfFFT;
    float* display = m_pDisplayBuffer[0];
    const bool external = m_nExternalImpulseLength > 0 && m_pExternalImpulse;
    const float* x = external ? m_pExternalImpulse : display;
    const int n = external ? m_nExternalImpulseLength : D;
    const double fs = static_cast<double>(m_nSampleRate);
    if (!x || n < 1 || !display || !(fs > 0.0))
        return;
    // The buffers grow but do not shrink. m_nDecayAllocated is set after both allocations have
    // succeeded, so a failed one is tried again on the next call.
    if (n > m_nDecayAllocated) {
        FreeDecayBuffers();
        m_pDecayEnergy = new (std::nothrow) float[n / kDecayStep + 1];
        m_pDecayWork = new (std::nothrow) float[n];
        if (!m_pDecayEnergy || !m_pDecayWork) {
            FreeDecayBuffers();
            return;
        }
        m_nDecayAllocated = n;
    }
    float* energy = m_pDecayEnergy;
    float* work = m_pDecayWork;
    const int P = n / kDecayStep;

    SetBandCenterFrequencies();
    const int B = m_nBandCount;
    const bool third = m_nBandMode == 3;
    const double t1 = std::pow(10.0, m_dEvalUpper_dB / 10.0);
    const double t2 = std::pow(10.0, m_dEvalLower_dB / 10.0);
    // This is the distance between the two levels in dB: -5 and -35 dB give thresholds of 0.316
    // and 0.000316 and a range of 30.
    const double range = 10.0 * std::log10(t1 / t2);
    double total = 0.0;
    // The bands first, the broadband evaluation last: its cumulative energy stays in the working copy.
    for (int b = B - 1; b >= -1; --b) {
        std::copy(x, x + n, work);
        if (b >= 0) {
            CBandFilterBase& filter = third ? static_cast<CBandFilterBase&>(m_ThirdOctaveCentres)
                                            : static_cast<CBandFilterBase&>(m_OctaveCentres);
            filter.m_sampleRate = static_cast<int>(m_nSampleRate);
            filter.m_band = third ? b + kThirdOctaveFirst : b;
            filter.process(work, n);
        }
        total = 0.0;
        for (int i = 0; i < P; ++i) {
            double partial = 0.0;
            float* w = work + static_cast<long long>(i) * kDecayStep;
            for (int j = 0; j < kDecayStep; ++j) {
                partial += static_cast<double>(w[j]) * w[j];
                // The working copy turns into the running energy at each sample, while energy[]
                // gets one value per step.
                w[j] = static_cast<float>(total + partial);
            }
            total += partial;
            energy[i] = static_cast<float>(total);
        }
        // The fraction of the energy that remains after each point (against the total as stored, so that
        // the last point leaves exactly nothing).
        const float stored = static_cast<float>(total);
        int i1 = -1, i2 = -1;
        for (int i = 0; i < P; ++i) {
            const double left = stored > 0.0f ? (static_cast<double>(stored) - energy[i]) / stored : 0.0;
            energy[i] = static_cast<float>(left);
            // With a silent input, left is 0 from the start, so both indices become 0 and T ends
            // as 0.
            if (i1 < 0 && left < t1)
                i1 = i;
            if (i2 < 0 && left < t2)
                i2 = i;
        }
        // Extends the measured fall to the wanted one: for m_dExtrapolation_dB = -60, a range of
        // 30, fs = 44100 and i2 - i1 = 689, T is 2 * 689 * 32 / 44100 = 1.0 s. The test that
        // follows also turns NaN into 0.
        double T = range != 0.0 ? -m_dExtrapolation_dB / range * (i2 - i1) * kDecayStep / fs : 0.0;
        if (!(T > 0.0))
            T = 0.0;
        // Band times are stored in milliseconds, the broadband time in seconds.
        if (b >= 0)
            m_fBandReverbTime[b] = static_cast<float>(T * 1000.0);
        else
            m_dReverbTime = T;
    }

    // The broadband decay for the display: 1 at the start, falling to 0.
    const int shown = std::min(D, n);
    // The display can itself be the source x, so it may be overwritten only now that the last pass
    // has copied from it.
    std::copy(work, work + shown, display);
    std::fill(display + shown, display + D, static_cast<float>(total));
    for (int k = 0; k < D; ++k)
        display[k] = total > 0.0 ? static_cast<float>((total - display[k]) / total) : 0.0f;
    const int channels = std::max(1, std::min(m_nChannels, static_cast<int>(kChannels)));
    for (int c = 1; c < channels; ++c)
        std::copy(display, display + D, display + static_cast<long long>(c) * D);
}
