#pragma once
// CAudioFileAnalyzer: evaluates a recorded wave or MP3 file, or all wave files of one folder read as
// one stream, block by block. For every channel it applies the calibration and an optional equaliser
// and feeds a third-octave level analyser (whose logger records the level history), an averaged FFT
// power spectrum and a spectrogram picture; the first channel's full blocks give one distortion figure
// each in the distortion log. writeReport runs the pass and writes the report page.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "dsp/block_framer.h"
#include "dsp/fft_window.h"
#include "dsp/parametric_eq.h"
#include "file_evaluation/audio_file_processor.h"
#include "file_evaluation/settings/audio_file_report_settings.h"
#include "logging/terzanalyzer.h"
#include "plot/plot_image.h"
#include "platform/base/cstring.h"

class CAudioFileAnalyzer : public CAudioFileReport_settings, public CAudioFileProcessor {
public:
    CAudioFileAnalyzer();
    ~CAudioFileAnalyzer() override;
    CAudioFileAnalyzer(const CAudioFileAnalyzer&) = delete;
    CAudioFileAnalyzer& operator=(const CAudioFileAnalyzer&) = delete;

    // Opens the file or folder, fixes the frequency range and the section and builds every per-channel
    // object; 1, or 0 when the stream has no channel or a level analyser cannot be opened.
    int init();
    // The block pass over the section; 0 when it ended, -1 when the abort flag became positive.
    int start(const std::atomic<int>* abort, std::atomic<double>* progress);
    // Frees every per-channel object and the buffers and closes the reader's file; 0.
    int close();
    float* getSpectrumSum(int channel);

    // The worker's procedure: init, the block pass and the report (param: the CWaveAnalyzer).
    static UINT writeReport(LPVOID param);

    // The frame callbacks of the FFT framers and of the spectrogram framers.
    static void spectrumFrameCallback(CBlockFramer* framer, void* analyzer);
    static void spectrogramFrameCallback(CBlockFramer* framer, void* analyzer);

    // The equaliser definition of a channel (counted from 0): "test1.eq<n>" in the configuration folder.
    static CString EqualizerFile(int channel);
    // The equaliser of a channel from its definition (the first channel's when it has none), enabled
    // only when a definition exists.
    static std::unique_ptr<CParametricEQ> LoadChannelEqualizer(int channel, double sampleRate);
    // A level analyser for a file: band limits, rate, logging interval and a logger for 1.1 x the
    // blocks of the section; initialised, not opened.
    static std::unique_ptr<CTerzanalyzer> CreateLevelAnalyzer(double low, double high, double sampleRate,
                                                              double interval, double duration);
    // The distortion figure of one full block of the first channel: 10 lg of the noise-and-distortion
    // ratio of the power spectrum of a Hann-windowed copy of the block.
    double blockDistortion(const float* block);
    // work(c) for every channel c, spread over the processor's cores; returns when all are done.
    static void ForEachChannel(int channels, const std::function<void(int)>& work);

    int m_fileMode = 1; // 0 one file, 1 every wave file of the file's folder
    int m_fileCount = 0;
    int m_useAppSettings = 0;
    int m_thirdOctave = 1;
    CFFTwindow m_fftWindow;
    std::vector<float> m_spectrumSum; // FFT size x channels, the first FFT size / 2 of each used
    std::vector<float> m_spectrogramWork; // one work area of frame length x oversampling per channel
    CFFTwindow m_spectrogramWindow;
    std::vector<std::unique_ptr<CPlotImage>> m_pictures;
    std::vector<int> m_pictureLines; // lines added to each picture
    int m_spectrogramLines = 0;
    int64_t m_spectrogramHop = 0;
    CString m_distortionLogName = "THDN.log";
    CString m_dumpName;
    std::vector<std::unique_ptr<CTerzanalyzer>> m_levelAnalyzers;
    std::vector<std::unique_ptr<CParametricEQ>> m_equalizers;
    std::vector<std::unique_ptr<CBlockFramer>> m_spectrogramFramers;
    std::vector<std::unique_ptr<CBlockFramer>> m_fftFramers;
    CString m_reportFileName = "WavReport.htm";
    CString m_outputFolder;
    double m_processingTime = 0.0; // s

    // What init fixed: the logging interval and each channel's spectrogram level range (dB).
    double m_logInterval = 0.0;
    std::vector<double> m_spectrogramLow;
    std::vector<double> m_spectrogramHigh;

private:
    void analyseChannelBlock(int channel, float* samples, int n);
    // The report part of writeReport, after the block pass.
    void writeReportPages(class CQVXthread& thread);
    void writeChannelSection(int channel, class CHtmlWriter& page, const CString& folder);
    // The statistics file of a channel below "SPL_data", added to the produced files.
    void writeStatisticsFile(int channel, CSPL_Statistics& logger);

    CFFTwindow m_distortionWindow;
    std::vector<float> m_distortionWork;
};
