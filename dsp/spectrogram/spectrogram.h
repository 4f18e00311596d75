#pragma once
// CSpectrogram: turns a block of samples into a spectrogram picture. The time span is cut into
// m_Nlines lines; each line is the windowed power spectrum of the samples at its time, read at
// m_freq_points frequencies of a linear or logarithmic axis, in dB, coloured through a 256-entry
// palette. Up to 16 worker threads compute their own ranges of lines while the caller goes on; low
// display frequencies are computed on the signal low-pass filtered and decimated by 16.
//
// The owner keeps the sample block valid until the workers are done (WaitThreads or StopThreads).
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "dsp/fft_window.h"
#include "dsp/spectrogram/spectrogram_image.h"
#include "plot/styles/raster_image.h"

class CSpectrogram;

// One worker: its owner, its range of lines and its state word (0 never started, 100 start requested,
// 1 running, 2 finished) and stop word, both polled across threads.
struct CSpectrogramWorker {
    CSpectrogram* m_owner = nullptr;
    int m_index = 0;
    std::atomic<int> m_state{0};
    std::atomic<int> m_stop{0};
    int m_first = 0;
    int m_last = -1;
    std::thread m_thread;
};

void SpectrogramThreadProc(CSpectrogramWorker* worker);

class CSpectrogram : public CSpectrogramImage {
public:
    static constexpr int kMaxWorkers = 16;
    static constexpr int kPaletteSize = 256;
    static constexpr int kDecimation = 16;

    CSpectrogram() = default;
    ~CSpectrogram() override;
    CSpectrogram(const CSpectrogram&) = delete;
    CSpectrogram& operator=(const CSpectrogram&) = delete;

    // Stops the workers, makes a picture of width x height and rebuilds palette, frequency table and
    // window for the current set-up. Not ready when the picture cannot be made.
    void Init(int width, int height);
    // Starts the whole picture from m_samples and returns while the workers compute it (computes it
    // here when m_nWorkers is 0 or below). Nothing when not ready.
    void ComputeAll();
    // Lines first .. last; worker is the worker's index, or -1 on the caller's thread.
    void Compute(int first, int last, int worker);
    // Draws one line from dB values indexed by FFT bin (N / 2 / decimation of them); keeps them in the
    // spectra store when that is on.
    void addLine(int line, const float* dBSpectrum);
    // Asks every worker to stop and waits for them (5 ms polls).
    void StopThreads();
    // Waits until no worker is busy (5 ms polls), without asking them to stop.
    void WaitThreads();
    void WaitIdle() { WaitThreads(); }
    // Stops the workers and frees the picture and the buffers.
    void Destroy();
    // 0 / 1: lines are rows, time not reversed / reversed; 2 / 3: lines are columns.
    int getDisplayMode() const;
    // FFT bin of every frequency point; also decides the decimation.
    void buildFrequencyTable();

    bool isReady() const { return m_ready.load() != 0; }
    int decimation() const { return m_decimation; }
    const std::vector<int>& frequencyTable() const { return m_freqTable; }
    const uint32_t* palette() const { return m_palette; }
    const CFFTwindow& window() const { return m_window; }
    const CSpectrogramWorker& worker(int i) const { return m_workers[i]; }
    const std::vector<float>& spectraStore() const { return m_store; }

    CRasterImage m_image;
    // Guards m_image's pixels: the workers colour each line under it, and a paint copies the picture
    // under it, so that no pixel is read while it is written.
    std::mutex m_imageLock;
    const float* m_samples = nullptr; // the caller's block of m_sampleCount values
    int m_initialised = 0;
    int m_storeSpectra = 0; // keep every added line
    int m_paletteMode = 1;  // 1 colour scale, below 1 grey
    int m_nWorkers = 2;
    // Shown by a plot: non-zero while it holds the picture of a whole signal that the plot leaves alone.
    int m_pictureMode = 0;
    // Shown by a plot as a scrolling strip: non-zero keeps the strip in place.
    int m_noScroll = 0;

private:
    // Colours the points of one line from power values (10 log10) or dB values; false when it stopped
    // because the spectrogram is no longer ready or the worker was asked to stop.
    bool drawLine(int line, const float* values, bool power, int n, int worker);
    void joinFinished();

    int m_storeCapacity = 0;
    std::vector<float> m_store; // m_Nlines rows of N / 2 / decimation values
    uint32_t m_palette[kPaletteSize] = {};
    std::vector<int> m_freqTable;
    std::atomic<int> m_ready{0};
    std::atomic<int> m_initRunning{0};
    CFFTwindow m_window;
    CSpectrogramWorker m_workers[kMaxWorkers];
    int m_decimation = 1;
    int m_decimatedCount = 0;
    std::vector<float> m_decimated;
    std::mutex m_joinLock;
};
