#include "file_evaluation/audio_file_analyzer.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>

#include "common/file_helpers.h"
#include "common/folder_tree.h"
#include "common/number_files.h"
#include "common/path_helpers.h"
#include "dsp/fft.h"
#include "dsp/harmonics.h"
#include "file_evaluation/settings/app_audio_file_report_settings.h"
#include "logging/choose_log_interval.h"

CAudioFileAnalyzer::CAudioFileAnalyzer() = default;

CAudioFileAnalyzer::~CAudioFileAnalyzer() {
    close();
}

CString CAudioFileAnalyzer::EqualizerFile(int channel) {
    CString name;
    name.Format("test1.eq%i", channel + 1);
    return JoinPath(GetAppFolderTree().GetPath(FOLDER_CONFIG), name);
}

std::unique_ptr<CParametricEQ> CAudioFileAnalyzer::LoadChannelEqualizer(int channel, double sampleRate) {
    CString path = EqualizerFile(channel);
    if (channel > 0 && !FileExistsLong(path))
        path = EqualizerFile(0);
    auto eq = std::make_unique<CParametricEQ>();
    eq->m_enable = FileExistsLong(path) && eq->load(path) >= 0 ? 1 : 0;
    eq->m_sampleRate = sampleRate;
    return eq;
}

std::unique_ptr<CTerzanalyzer> CAudioFileAnalyzer::CreateLevelAnalyzer(double low, double high,
                                                                       double sampleRate, double interval,
                                                                       double duration) {
    auto a = std::make_unique<CTerzanalyzer>();
    a->frequencyLow = low;
    a->frequencyHigh = high;
    a->sampleRate = sampleRate;
    CSPL_Statistics_data& d = a->logger.m_data;
    d.m_dInterval = interval;
    d.m_dIntervalFast = interval;
    d.m_nDataBlocks = static_cast<int64_t>(duration / interval * 1.1);
    a->init(0);
    return a;
}

float* CAudioFileAnalyzer::getSpectrumSum(int channel) {
    const size_t at = static_cast<size_t>(channel) * static_cast<size_t>(m_fftSettings.m_nFFTLength);
    if (channel < 0 || at >= m_spectrumSum.size())
        return nullptr;
    return m_spectrumSum.data() + at;
}

int CAudioFileAnalyzer::close() {
    for (auto& a : m_levelAnalyzers)
        if (a && a->opened)
            a->stop();
    m_spectrumSum.clear();
    m_spectrumSum.shrink_to_fit();
    m_levelAnalyzers.clear();
    m_fftFramers.clear();
    m_spectrogramFramers.clear();
    m_pictures.clear();
    m_pictureLines.clear();
    m_equalizers.clear();
    m_spectrogramWork.clear();
    m_spectrogramWork.shrink_to_fit();
    release();
    return 0;
}

int CAudioFileAnalyzer::init() {
    // 1. The stream.
    if (m_fileMode == 0) {
        m_reader.openFile(m_filePath);
    } else {
        m_fileCount = m_reader.openFolder(GetFolderOfPath(m_filePath));
    }
    // 2.
    if (m_useAppSettings)
        if (const CAudioFileReport_settings* app = GetAppAudioFileReportSettings())
            static_cast<CAudioFileReport_settings&>(*this) = *app;
    // 3.
    takeOverFromReader();
    // 4. The frequency range inside the file's band.
    const double rate = m_sampleRate;
    if (m_frequencyMax >= rate / 2.0 || m_frequencyMax <= 0.0)
        m_frequencyMax = 0.9 * rate / 2.0;
    if (!(m_frequencyMin < m_frequencyMax))
        m_frequencyMin = std::min(rate / 10.0, m_frequencyMax / 5.0);
    // 5.
    computeSectionStartTime();
    if (m_fileType == 1)
        m_totalFrames = static_cast<int64_t>(m_fileLength * rate);
    // 6.
    prepare();
    if (m_channels < 1 || !(m_sampleRate > 0.0))
        return 0;
    const int channels = m_channels;

    // 7. The averaged spectrum.
    const int fftSize = std::max(m_fftSettings.m_nFFTLength, 2);
    m_fftSettings.m_nFFTLength = fftSize;
    m_fftWindow.setup(fftSize, m_fftSettings.m_nWindow);
    m_fftFramers.clear();
    m_spectrumSum.assign(static_cast<size_t>(fftSize) * static_cast<size_t>(channels), 0.0f);

    // 8. The spectrogram.
    CAnalysisPicture_settings& pic = m_spectrogramSettings;
    const int spectrogramSize = std::max(pic.m_Block.m_nFFTLength, 2);
    const int oversampling = std::max(pic.m_nOversampling, 1);
    m_spectrogramWindow.setup(spectrogramSize, pic.m_Block.m_nWindow);
    m_spectrogramFramers.clear();
    // One work area per channel: the channels of a block are analysed side by side.
    m_spectrogramWork.assign(static_cast<size_t>(spectrogramSize) * static_cast<size_t>(oversampling) *
                                 static_cast<size_t>(channels),
                             0.0f);

    // 9. The logging interval.
    m_logInterval = ChooseLogInterval(m_sectionDuration, m_maxDataPoints);
    if (m_integrationOn)
        m_logInterval = std::max(m_integrationInterval, m_logInterval);

    // 10. Pictures, equalisers and level analysers.
    m_pictures.clear();
    m_pictureLines.assign(static_cast<size_t>(channels), 0);
    m_equalizers.clear();
    m_levelAnalyzers.clear();
    m_spectrogramLow.assign(static_cast<size_t>(channels), 0.0);
    m_spectrogramHigh.assign(static_cast<size_t>(channels), 0.0);

    // 11. Per channel.
    for (int c = 0; c < channels; ++c) {
        auto analyser =
            CreateLevelAnalyzer(m_frequencyMin, m_frequencyMax, rate, m_logInterval, m_sectionDuration);
        m_levelAnalyzers.push_back(std::move(analyser));

        double low, high;
        if (m_autoLevelRange) {
            const double s = 20.0 * std::log10(m_fileInfo.getChannelScale(c));
            low = s - 110.0;
            high = s + 5.0;
            if (m_levelOffsetOn) {
                low += m_levelOffset;
                high += m_levelOffset;
            }
            if (m_calibrationFactors.GetSize() > 0) {
                const double f = 20.0 * std::log10(calibrationFactor(c));
                low += f;
                high += f;
            }
        } else {
            low = m_levelMin;
            high = m_levelMax;
        }
        m_spectrogramLow[static_cast<size_t>(c)] = low;
        m_spectrogramHigh[static_cast<size_t>(c)] = high;

        auto picture = std::make_unique<CPlotImage>();
        // Every channel's picture takes the configured size.
        picture->m_rect = CRect(0, 0, pic.m_nWidth, pic.m_nHeight);
        picture->m_engine.m_spectrogramColor = pic.m_bGreyscale ? 0 : 1;
        picture->m_engine.m_spectrogram.m_paletteMode = pic.m_bGreyscale ? 0 : 1;
        picture->SetLogX(m_logFrequency);
        const int lines = std::max(0, picture->InitSpectrogram(rate, spectrogramSize * oversampling,
                                                               m_sectionDuration, low, high, m_frequencyMin,
                                                               m_frequencyMax, pic.m_bSwapAxes ? 0 : 2));
        m_spectrogramLines = lines;
        m_pictures.push_back(std::move(picture));

        // A picture without lines or a very short section must still advance the framer.
        const double hop = lines > 0 ? std::trunc(m_sectionDuration * rate / lines) : 1.0;
        m_spectrogramHop = std::max<int64_t>(1, static_cast<int64_t>(hop));
        auto spectrogramFramer = std::make_unique<CBlockFramer>();
        spectrogramFramer->m_nHop = m_spectrogramHop;
        spectrogramFramer->m_nLength = spectrogramSize;
        spectrogramFramer->m_pCallback = spectrogramFrameCallback;
        spectrogramFramer->m_pContext = this;
        spectrogramFramer->m_nChannel = c;
        spectrogramFramer->prepare();
        m_spectrogramFramers.push_back(std::move(spectrogramFramer));

        auto fftFramer = std::make_unique<CBlockFramer>();
        fftFramer->m_nHop =
            std::max<int64_t>(1, static_cast<int64_t>(fftSize * (1.0 - m_fftSettings.m_dOverlap)));
        fftFramer->m_nLength = fftSize;
        fftFramer->m_pCallback = spectrumFrameCallback;
        fftFramer->m_pContext = this;
        fftFramer->m_nChannel = c;
        fftFramer->prepare();
        m_fftFramers.push_back(std::move(fftFramer));
    }

    // 12. Equalisers: a missing file leaves the channel without one.
    for (int c = 0; c < channels; ++c)
        m_equalizers.push_back(LoadChannelEqualizer(c, rate));

    // 13. The level analysers.
    if (m_thirdOctave) {
        for (int c = 0; c < channels; ++c) {
            CTerzanalyzer& a = *m_levelAnalyzers[static_cast<size_t>(c)];
            if (!a.open()) {
                for (int k = 0; k < c; ++k)
                    m_levelAnalyzers[static_cast<size_t>(k)]->stop();
                return 0;
            }
            a.start();
        }
    }
    return 1;
}

double CAudioFileAnalyzer::blockDistortion(const float* block) {
    const int n = m_blockSize;
    m_distortionWindow.setup(n, CFFTwindow::Hanning);
    m_distortionWork.assign(block, block + n);
    m_distortionWindow.apply(m_distortionWork.data());
    FFTPowerSpectrum(m_distortionWork.data(), n); // the bins below n / 2 alone are read
    return 10.0 * std::log10(ComputeTHDNRatio(m_distortionWork.data(), n / 2, m_sampleRate, m_frequencyMin));
}

void CAudioFileAnalyzer::analyseChannelBlock(int c, float* x, int n) {
    double factor = 1.0;
    if (!m_calibratedByReference)
        factor *= m_fileInfo.getChannelScale(c);
    if (m_calibrationFactors.GetSize() > 0)
        factor *= calibrationFactor(c);
    if (m_levelOffsetOn)
        factor *= std::pow(10.0, m_levelOffset / 20.0);
    for (int i = 0; i < n; ++i)
        x[i] = static_cast<float>(x[i] * factor);
    CParametricEQ& eq = *m_equalizers[static_cast<size_t>(c)];
    if (eq.m_enable)
        eq.processBlock(x, n);
    m_fftFramers[static_cast<size_t>(c)]->feed(x, n);
    m_spectrogramFramers[static_cast<size_t>(c)]->feed(x, n);
    if (m_thirdOctave)
        m_levelAnalyzers[static_cast<size_t>(c)]->process(x, n);
}

void CAudioFileAnalyzer::ForEachChannel(int channels, const std::function<void(int)>& work) {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    const int workers = std::clamp(cores, 1, std::max(channels, 1));
    // Worker w takes the channels w, w + workers, ...; this thread takes worker 0's share and the
    // share of every worker that could not be started.
    const auto share = [&](int w) {
        for (int c = w; c < channels; c += workers)
            work(c);
    };
    std::vector<std::thread> pool;
    int started = 1;
    for (; started < workers; ++started) {
        try {
            pool.emplace_back(share, started);
        } catch (const std::system_error&) {
            break;
        }
    }
    share(0);
    for (int w = started; w < workers; ++w)
        share(w);
    for (std::thread& t : pool)
        t.join();
}

int CAudioFileAnalyzer::start(const std::atomic<int>* abort, std::atomic<double>* progress) {
    if (m_channels < 1 || static_cast<int>(m_buffer.size()) < m_blockSize * m_channels ||
        m_fftFramers.size() < static_cast<size_t>(m_channels))
        return -1;
    // 1. The output folder and an empty distortion log.
    CreateDirectoryRecursive(m_outputFolder);
    const CString logPath = JoinPath(m_outputFolder, m_distortionLogName);
    if (!m_distortionLogName.IsEmpty())
        DumpFloat(logPath, nullptr, 0);
    const CString dumpPath = JoinPath(m_outputFolder, m_dumpName);
    // 2.
    if (skipToStart(abort, &m_block_cnt) < 0)
        return -1;
    // 3. Whole blocks of every channel, channel c at offset c x block size.
    const int bs = m_blockSize;
    const int read = readSectionBlocks(abort, progress, &m_block_cnt, [&](float* buffer, int n) {
        if (!m_dumpName.IsEmpty())
            DumpFloat(dumpPath, buffer, n);
        if (n <= 0)
            return;
        // Every channel has objects of its own, so the channels of a block are analysed side by side.
        ForEachChannel(m_channels,
                       [&](int c) { analyseChannelBlock(c, buffer + static_cast<size_t>(c) * bs, n); });
        if (n == bs) {
            const float value = static_cast<float>(blockDistortion(buffer));
            if (!m_distortionLogName.IsEmpty())
                DumpFloatAppend(logPath, &value, 1);
        }
    });
    if (read < 0)
        return -1;
    // 4. Zeros push the last frames out of the spectrogram framers.
    const int spectrogramSize = m_spectrogramFramers.empty() ? 0 : m_spectrogramFramers[0]->m_nLength;
    float* buffer = m_buffer.data();
    std::fill(buffer, buffer + bs, 0.0f);
    const int step = std::min(spectrogramSize, bs);
    for (int fed = 0; step > 0 && fed < spectrogramSize; fed += step)
        for (auto& framer : m_spectrogramFramers)
            framer->feed(buffer, step);
    // 5.
    if (m_thirdOctave)
        for (auto& a : m_levelAnalyzers)
            a->stop();
    return 0;
}

void CAudioFileAnalyzer::spectrumFrameCallback(CBlockFramer* framer, void* context) {
    CAudioFileAnalyzer& a = *static_cast<CAudioFileAnalyzer*>(context);
    const int n = framer->m_nLength;
    float* frame = framer->block();
    a.m_fftWindow.apply(frame);
    FFTPowerSpectrum(frame, n); // power bins only: the phases were never read
    float* sum = a.getSpectrumSum(framer->m_nChannel);
    if (!sum)
        return;
    for (int i = 0; i < n / 2; ++i)
        sum[i] += frame[i];
}

void CAudioFileAnalyzer::spectrogramFrameCallback(CBlockFramer* framer, void* context) {
    CAudioFileAnalyzer& a = *static_cast<CAudioFileAnalyzer*>(context);
    const size_t c = static_cast<size_t>(framer->m_nChannel);
    if (c >= a.m_pictures.size())
        return;
    CSpectrogram& picture = a.m_pictures[c]->m_engine.m_spectrogram2;
    int& lines = a.m_pictureLines[c];
    if (lines >= picture.m_Nlines)
        return;
    const int n = framer->m_nLength;
    const int oversampling = std::max(a.m_spectrogramSettings.m_nOversampling, 1);
    const int total = n * oversampling;
    float* frame = framer->block();
    a.m_spectrogramWindow.apply(frame);
    if (a.m_spectrogramWork.size() < (c + 1) * static_cast<size_t>(total))
        return;
    float* work = a.m_spectrogramWork.data() + c * static_cast<size_t>(total);
    std::fill(work, work + total, 0.0f);
    const float gain = static_cast<float>(std::sqrt(static_cast<double>(oversampling)));
    for (int i = 0; i < n; ++i)
        work[i] = frame[i] * gain;
    FFTPowerSpectrum(work, total);
    for (int i = 0; i < total / 2; ++i)
        work[i] = static_cast<float>(10.0 * std::log10(work[i] + 1e-30));
    picture.addLine(lines, work);
    ++lines;
}
