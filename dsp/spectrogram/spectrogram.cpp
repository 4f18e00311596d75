#include "dsp/spectrogram/spectrogram.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <system_error>

#include "dsp/decimator.h"
#include "dsp/fft.h"
#include "dsp/iir_filter.h"
#include "dsp/spectrogram/spectrogram_log.h"
#include "plot/styles/color_map.h"

namespace {

// A frequency point beyond every bin (drawn at the level of -200 dB).
constexpr int kNoBin = INT_MAX;
constexpr double kOutsideLevel = -200.0;

// trunc(v), or -1 when v is no number or beyond the int range.
int TruncIndex(double v) {
    return v > -2147483648.0 && v < 2147483648.0 ? static_cast<int>(v) : -1;
}

void Poll() {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

bool IsIdle(const CSpectrogramWorker& w) {
    const int s = w.m_state.load();
    return s == 0 || s == 2;
}

} // namespace

void SpectrogramThreadProc(CSpectrogramWorker* w) {
    w->m_state.store(1);
    if (!w->m_stop.load())
        w->m_owner->Compute(w->m_first, w->m_last, w->m_index);
    w->m_state.store(2);
}

CSpectrogram::~CSpectrogram() {
    Destroy();
}

void CSpectrogram::Init(int width, int height) {
    m_ready.store(0);
    Destroy();
    m_initRunning.store(1);
    if (!m_image.Create(width, height)) {
        m_initRunning.store(0);
        return;
    }
    m_size.cx = width;
    m_size.cy = height;
    m_initialised = 1;
    InitLog10Table();
    for (int i = 0; i < kPaletteSize; i++)
        m_palette[i] = m_paletteMode >= 1 ? static_cast<uint32_t>(ColorScaleRGB(i, 0, 255))
                                          : static_cast<uint32_t>(i) * 65793u;
    m_Nlines = m_direction_mode == 1 ? width : height;
    m_freq_points = m_direction_mode == 1 ? height : width;
    if (m_sampleRate > 0) {
        buildFrequencyTable();
    } else {
        m_decimation = 1;
        m_freqTable.assign(static_cast<size_t>(m_freq_points), kNoBin);
    }
    const int n = m_N / m_decimation;
    m_window.setup(n, m_windowKind, m_windowOption);
    if (m_storeSpectra) {
        const int rowLength = std::max(n / 2, 0);
        m_storeCapacity = m_Nlines * rowLength;
        if (m_store.size() < static_cast<size_t>(m_storeCapacity))
            m_store.resize(static_cast<size_t>(m_storeCapacity), 0.0f);
    }
    m_ready.store(1);
    m_initRunning.store(0);
}

void CSpectrogram::buildFrequencyTable() {
    StopThreads(); // the workers read the table and the decimated buffer
    const double fmin = m_freqMapping.m_min, fmax = m_freqMapping.m_max;
    m_decimation = m_sampleRate / 40.0 > fmax ? kDecimation : 1;
    m_decimated.clear();
    m_decimatedCount = 0;
    const double b = m_sampleRate / m_N;
    const int points = std::max(m_freq_points, 0);
    m_freqTable.assign(static_cast<size_t>(points), kNoBin);
    for (int i = 0; i < points; i++) {
        const double f = m_freqMapping.m_log ? fmin * std::pow(10.0, i * std::log10(fmax / fmin) / points)
                                             : fmin + (fmax - fmin) * i / points;
        const double bin = f / b;
        if (bin >= 0.0 && bin < static_cast<double>(kNoBin))
            m_freqTable[static_cast<size_t>(i)] = static_cast<int>(bin);
    }
}

void CSpectrogram::ComputeAll() {
    if (!m_ready.load())
        return;
    // Workers of an earlier picture may still read the buffer that is refilled here.
    StopThreads();
    const int count = m_samples ? std::max(m_sampleCount, 0) : 0;
    m_decimatedCount = count / m_decimation;
    if (m_decimation > 1 && count > 0) {
        if (m_decimated.size() < static_cast<size_t>(count))
            m_decimated.resize(static_cast<size_t>(count));
        std::copy(m_samples, m_samples + count, m_decimated.begin());
        CIIRfilter lowpass;
        CIIRfilterSettings s;
        s.m_enable = 1;
        s.m_frequencyLow = 0.0;
        s.m_frequencyHigh = 1.6 * m_freqMapping.m_max;
        s.m_order = 5;
        s.m_prototype = 1; // Butterworth
        s.m_stopband = 0;
        lowpass.setParams(s);
        lowpass.m_sampleRate = m_sampleRate;
        lowpass.process(m_decimated.data(), count);
        CDecimator decimator;
        decimator.init(m_decimation);
        decimator.process(m_decimated.data(), count);
    }
    if (m_nWorkers <= 0) {
        const int half = (m_Nlines - 1) / 2;
        Compute(0, half, -1);
        Compute(half + 1, m_Nlines - 1, -1);
        return;
    }
    const int workers = std::min(m_nWorkers, kMaxWorkers);
    const int chunk = m_Nlines / workers;
    int start = 0;
    for (int w = 0; w < workers; w++) {
        CSpectrogramWorker& rec = m_workers[w];
        const int last = std::min(start + chunk, m_Nlines - 1);
        rec.m_index = w;
        rec.m_owner = this;
        rec.m_first = start;
        rec.m_last = last;
        if (IsIdle(rec)) {
            std::lock_guard<std::mutex> lock(m_joinLock);
            if (rec.m_thread.joinable())
                rec.m_thread.join();
            rec.m_state.store(100);
            try {
                rec.m_thread = std::thread(SpectrogramThreadProc, &rec);
            } catch (const std::system_error&) {
                // No thread to be had: the lines are drawn here instead.
                Compute(rec.m_first, rec.m_last, -1);
                rec.m_state.store(2);
            }
        }
        start = last + 1;
    }
}

void CSpectrogram::Compute(int first, int last, int worker) {
    const int n = m_N / m_decimation;
    if (n < 1 || m_Nlines <= 0 || m_window.size() != n ||
        m_freqTable.size() != static_cast<size_t>(std::max(m_freq_points, 0)))
        return;
    const float* source = m_decimation > 1 ? m_decimated.data() : m_samples;
    int dc = m_decimation > 1 ? m_decimatedCount : std::max(m_sampleCount, 0);
    if (!source)
        dc = 0;
    const double rate = m_sampleRate / m_decimation;
    const double tStart = m_timeMapping.m_min, tEnd = m_timeMapping.m_max;
    int s0 = TruncIndex(tStart * rate);
    if (s0 < 0 || s0 > dc - 1)
        s0 = 0;
    int s1 = dc - 1;
    double step = static_cast<double>(dc) / m_Nlines;
    if (tEnd > tStart) {
        s1 = TruncIndex(tEnd * rate);
        if (s1 < 0 || s1 > dc - 1)
            s1 = dc - 1;
        step = static_cast<double>(s1 - s0) / m_Nlines;
    }
    first = std::max(first, 0);
    last = std::min(last, m_Nlines - 1);
    std::vector<float> buffer(static_cast<size_t>(n));
    for (int i = first; i <= last; i++) {
        const int start = TruncIndex(step * i + s0);
        const int end = std::min({start + n, dc, s1});
        std::fill(buffer.begin(), buffer.end(), 0.0f);
        if (start >= 0 && end > start)
            std::copy(source + start, source + end, buffer.begin());
        m_window.apply(buffer.data());
        if (!FFTPowerPhaseSpectrum(buffer.data(), n))
            return;
        if (!drawLine(i, buffer.data(), true, n, worker))
            return;
    }
}

bool CSpectrogram::drawLine(int line, const float* values, bool power, int n, int worker) {
    if (line < 0 || line >= m_Nlines || !m_image.m_pixels)
        return true;
    const int points = m_freq_points;
    const bool timeReversed = m_timeMapping.m_reversed != 0;
    const bool freqReversed = m_freqMapping.m_reversed != 0;
    const double lmin = m_levelMapping.m_min;
    const double scale = 255.0 / m_levelMapping.GetRange();
    const std::atomic<int>* stop = worker >= 0 ? &m_workers[worker].m_stop : nullptr;
    std::lock_guard<std::mutex> pixels(m_imageLock);
    for (int j = 0; j < points; j++) {
        if (!m_ready.load(std::memory_order_relaxed) || (stop && stop->load(std::memory_order_relaxed)))
            return false;
        const int bin = m_freqTable[static_cast<size_t>(j)];
        const double level = bin >= n / 2 ? kOutsideLevel
                             : power      ? 10.0 * SpectrogramLog10(values[bin])
                                          : static_cast<double>(values[bin]);
        const double k = (level - lmin) * scale;
        const int index = !(k > 0.0) ? 0 : (k >= 255.0 ? 255 : static_cast<int>(k));
        int column, row;
        if (m_direction_mode == 1) {
            column = timeReversed ? m_Nlines - 1 - line : line;
            row = freqReversed ? points - 1 - j : j;
        } else {
            row = timeReversed ? line : m_Nlines - 1 - line;
            column = j;
        }
        m_image.SetPixel(column, row, m_palette[index]);
    }
    return true;
}

void CSpectrogram::addLine(int line, const float* dBSpectrum) {
    if (!m_ready.load() || line < 0 || line >= m_Nlines)
        return;
    const int n = m_N / m_decimation;
    const size_t rowLength = static_cast<size_t>(std::max(n / 2, 0));
    if (m_storeSpectra && m_store.size() >= (static_cast<size_t>(line) + 1) * rowLength)
        std::copy(dBSpectrum, dBSpectrum + rowLength,
                  m_store.begin() + static_cast<ptrdiff_t>(line * rowLength));
    drawLine(line, dBSpectrum, false, n, -1);
}

void CSpectrogram::joinFinished() {
    std::lock_guard<std::mutex> lock(m_joinLock);
    for (CSpectrogramWorker& w : m_workers)
        if (w.m_thread.joinable() && w.m_state.load() == 2)
            w.m_thread.join();
}

void CSpectrogram::StopThreads() {
    for (CSpectrogramWorker& w : m_workers)
        w.m_stop.store(1);
    for (CSpectrogramWorker& w : m_workers)
        while (!IsIdle(w))
            Poll();
    for (CSpectrogramWorker& w : m_workers)
        w.m_stop.store(0);
    joinFinished();
}

void CSpectrogram::WaitThreads() {
    for (CSpectrogramWorker& w : m_workers)
        while (!IsIdle(w))
            Poll();
    joinFinished();
}

void CSpectrogram::Destroy() {
    m_ready.store(0);
    StopThreads();
    m_size.cx = 0;
    m_size.cy = 0;
    m_initialised = 0;
    m_image.Free();
    std::vector<float>().swap(m_store);
    m_storeCapacity = 0;
    std::vector<float>().swap(m_decimated);
    m_decimatedCount = 0;
}

int CSpectrogram::getDisplayMode() const {
    const int reversed = m_timeMapping.m_reversed ? 1 : 0;
    return m_direction_mode == 1 ? 2 + reversed : reversed;
}
