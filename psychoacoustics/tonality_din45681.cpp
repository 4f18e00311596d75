#include "psychoacoustics/tonality_din45681.h"

#include "platform/system/handle.h"
#include "platform/system/sync.h"
#include "platform/system/threads.h"
#include "psychoacoustics/tonality_din45681_search.h"

namespace {

constexpr int kCap = CTonalityDIN45681::kCapacity;

// Scratch lists of one evaluation and their copy into a result.
struct ResultLists {
    int kT = 0;
    double mean = 0.0, u = 0.0;
    int tones = 0, bands = 0;
    float toneFrequencies[kCap], toneDeltaL[kCap], bandLower[kCap], bandUpper[kCap];

    void Store(CTonalityResult* result) const {
        result->m_adjustment = kT;
        result->m_meanDeltaL = mean;
        result->m_uncertainty = u;
        result->ReplaceTones(tones);
        for (int i = 0; i < result->m_toneCount; ++i) {
            result->m_tones[i].frequency = toneFrequencies[i];
            result->m_tones[i].deltaL = toneDeltaL[i];
        }
        result->ReplaceBands(bands);
        for (int i = 0; i < result->m_bandCount; ++i) {
            result->m_bands[i].lower = bandLower[i];
            result->m_bands[i].upper = bandUpper[i];
        }
    }
};

} // namespace

CTonalityDIN45681::CTonalityDIN45681() {
    m_tables.m_lines = 0;
}

CTonalityDIN45681::~CTonalityDIN45681() {
    // A worker still running would evaluate a freed object.
    WaitForWorker();
    if (m_thread)
        CloseHandle(m_thread);
}

void CTonalityDIN45681::WaitForWorker() {
    // The handle is signalled once the worker's function has returned.
    if (m_thread)
        WaitForSingleObject(m_thread, INFINITE);
}

void CTonalityDIN45681::PrepareBands(int lines, double spacing, double firstFrequency) {
    m_tables.PrepareBands(lines, spacing, firstFrequency);
}

void CTonalityDIN45681::Evaluate(const float* frequencies, int lines, const float* levels, int stride,
                                 int spectra, int* kT, double* meanDeltaL, double* uncertainty,
                                 int* toneCount, float* toneFrequencies, int* bandCount, float* bandLower,
                                 float* bandUpper, float* toneDeltaL, double* totalLevel) {
    const int N = lines > kCap ? kCap : (lines < 0 ? 0 : lines);
    const double spacing = N >= 2 ? static_cast<double>(frequencies[1]) - frequencies[0] : 0.0;
    const double first = N >= 1 ? frequencies[0] : 0.0;
    if (!m_tables.FitFor(N, spacing, first))
        PrepareBands(N, spacing, first);
    CTonalityDIN45681Outputs out;
    out.kT = kT;
    out.meanDeltaL = meanDeltaL;
    out.uncertainty = uncertainty;
    out.toneCount = toneCount;
    out.toneFrequencies = toneFrequencies;
    out.bandCount = bandCount;
    out.bandLower = bandLower;
    out.bandUpper = bandUpper;
    out.toneDeltaL = toneDeltaL;
    out.totalLevel = totalLevel;
    SearchTonalityDIN45681(m_tables, levels, N, stride, spectra, m_inputKind == 2, out);
}

void CTonalityDIN45681::AnalyzeSpectrum(const float* frequencies, int lines, const float* levels, int stride,
                                        int spectra, CTonalityResult* result) {
    if (!result)
        return;
    // The worker shares the tables, which a rebuild changes in place.
    WaitForWorker();
    ResultLists lists;
    Evaluate(frequencies, lines, levels, stride, spectra, &lists.kT, &lists.mean, &lists.u, &lists.tones,
             lists.toneFrequencies, &lists.bands, lists.bandLower, lists.bandUpper, lists.toneDeltaL,
             &result->m_totalLevel);
    lists.Store(result);
}

void CTonalityDIN45681::StartThread() {
    if (m_thread) {
        CloseHandle(m_thread);
        m_thread = nullptr;
    }
    HANDLE thread = CreateThread(nullptr, 1000000, &TonalityThreadProc, this, CREATE_SUSPENDED, &m_threadId);
    if (!thread)
        return; // the view tries again at its next refresh
    m_thread = thread;
    SetThreadPriority(thread, THREAD_PRIORITY_BELOW_NORMAL);
    m_state.store(1, std::memory_order_release);
    ResumeThread(thread);
}

DWORD TonalityThreadProc(LPVOID parameter) {
    CTonalityDIN45681* a = static_cast<CTonalityDIN45681*>(parameter);
    if (a->m_enabled.load(std::memory_order_acquire)) {
        int lines = a->m_lines > kCap ? kCap : a->m_lines;
        int spectra = a->m_spectra < 1 ? 1 : a->m_spectra;
        int stride = a->m_stride < 0 ? 0 : a->m_stride;
        // Only spectra that lie inside the stored levels are read.
        while (spectra > 1 && static_cast<long long>(stride) * (spectra - 1) + lines > kCap)
            --spectra;
        if (lines >= 1)
            a->Evaluate(a->m_frequencies, lines, a->m_levels, stride, spectra, &a->m_kT, &a->m_meanDeltaL,
                        &a->m_uncertainty, &a->m_toneCount, a->m_toneFrequencies, &a->m_bandCount,
                        a->m_bandLower, a->m_bandUpper, nullptr, nullptr);
    }
    a->m_state.store(2, std::memory_order_release);
    return 0;
}

void AnalyzeSpectrumDIN45681(const float* frequencies, int lines, const float* levels, int stride,
                             int spectra, CTonalityResult* result) {
    if (!result)
        return;
    if (spectra < 2) {
        stride = 0;
        spectra = 1;
    }
    ResultLists lists;
    EvaluateTonalityDIN45681(frequencies, lines, levels, stride, spectra, &lists.kT, &lists.mean, &lists.u,
                             &lists.tones, lists.toneFrequencies, &lists.bands, lists.bandLower,
                             lists.bandUpper, lists.toneDeltaL, &result->m_totalLevel);
    lists.Store(result);
}
