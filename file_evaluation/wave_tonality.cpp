#include "file_evaluation/wave_tonality.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "audio/wave_loaders.h"
#include "audio/wavread.h"
#include "common/float_matrix.h"
#include "common/ring_buffer_multi.h"
#include "dsp/fft.h"
#include "dsp/fft_window.h"
#include "dsp/float_array_stats.h"
#include "dsp/spectral_weighting.h"
#include "file_evaluation/calibration_note.h"
#include "platform/system/message_box.h"
#include "psychoacoustics/tonality_din45681.h"
#include "psychoacoustics/tonality_iec61400.h"
#include "psychoacoustics/tonality_result_list.h"

namespace {

constexpr int kSpectraPerEvaluation = 6;
constexpr double kLowerFrequency = 20.0;
constexpr double kUpperFrequency = 20000.0;
constexpr int kInputLinearPower = 2;

} // namespace

int TonalityFFTSize(int standard, double sampleRate) {
    int size = standard == kTonalityIEC61400 ? 32768 : 16384;
    for (double limit : {32000.0, 16000.0, 8000.0})
        if (sampleRate < limit)
            size /= 2;
    return size;
}

double TonalityResultStep(int fftSize, double overlap, double sampleRate) {
    if (!(sampleRate > 0.0))
        return 0.0;
    return (fftSize - std::floor(fftSize * overlap)) / sampleRate;
}

void averageBlocks(float* blocks, int values, int stride, int count) {
    if (!blocks || count <= 0)
        return;
    for (int j = 0; j < values; ++j) {
        double sum = 0.0;
        for (int b = 0; b < count; ++b)
            sum += blocks[static_cast<size_t>(b) * static_cast<size_t>(stride) + static_cast<size_t>(j)];
        blocks[j] = static_cast<float>(sum / count);
    }
}

int calcTonalityOfWave(CTonalityResultList* list, CString path, int channel, double gainDb, int standard) {
    list->Free();
    CAudioFileInfo info;
    ReadAudioFileInfoWithScales(path, info);
    const int64_t frames = info.m_frames > 0 ? info.m_frames : 0;
    const double rate = info.m_sampleRate;
    const double gain = std::pow(10.0, gainDb / 20.0);
    Cwavread reader;
    reader.m_loop = 0;
    const int fftSize = TonalityFFTSize(standard, rate);
    if (frames < fftSize) {
        CString text;
        text.Format("Block is too short. We need at least %i samples", fftSize);
        AfxMessageBox(text, MB_OK);
        return 0;
    }
    const double calibration = LoadWavMonoLevel(path);
    const int half = fftSize / 2;
    CSpectralWeighting weighting;
    weighting.m_nKind = 1;
    weighting.m_nBins = half;
    weighting.m_dSampleRate = rate;
    weighting.setup();
    CFFTwindow window;
    window.setup(fftSize, CFFTwindow::Hanning);

    const int overlapSamples = std::clamp(static_cast<int>(std::floor(fftSize * 0.0)), 0, fftSize - 1);
    const int64_t blocks = frames / (fftSize - overlapSamples);
    std::vector<float> block(static_cast<size_t>(fftSize));
    std::vector<float> overlapStore(static_cast<size_t>(overlapSamples));
    std::vector<float> average(static_cast<size_t>(kSpectraPerEvaluation) * half);
    CRingBufferMulti ring;
    ring.AllocateMono(kSpectraPerEvaluation * half);
    std::unique_ptr<CTonalityResult[]> results(new CTonalityResult[static_cast<size_t>(blocks)]);
    CFloatMatrix axis;
    axis.SetLinearX(rate / fftSize, half);

    std::unique_ptr<CTonalityDIN45681> din;
    std::unique_ptr<CTonalityIEC61400> iec;
    if (standard == kTonalityIEC61400) {
        iec = std::make_unique<CTonalityIEC61400>();
        iec->m_inputKind = kInputLinearPower;
        iec->m_lowerFrequency = kLowerFrequency;
        iec->m_upperFrequency = kUpperFrequency;
    } else {
        din = std::make_unique<CTonalityDIN45681>();
        din->m_inputKind = kInputLinearPower;
        din->m_lowerFrequency = kLowerFrequency;
        din->m_upperFrequency = kUpperFrequency;
    }

    reader.open(path);
    WriteCalibrationNote(calibration, gain);
    int count = 0;
    // The mean of the spectra read into the average buffer, evaluated into the next result.
    auto evaluateAverage = [&](int spectra) {
        averageBlocks(average.data(), half, half, spectra);
        din->AnalyzeSpectrum(axis.GetXArray(), half, average.data(), 0, 1, &results[static_cast<size_t>(count)]);
        ++count;
    };
    for (int64_t b = 0; b < blocks; ++b) {
        std::fill(block.begin(), block.end(), 0.0f);
        if (b == 0 || overlapSamples == 0) {
            reader.readChannel(block.data(), fftSize, channel);
        } else {
            std::copy(overlapStore.begin(), overlapStore.end(), block.begin());
            reader.readChannel(block.data() + overlapSamples, fftSize - overlapSamples, channel);
        }
        if (overlapSamples > 0)
            std::copy(block.end() - overlapSamples, block.end(), overlapStore.begin());
        ScaleFloatArray(block.data(), fftSize, gain);
        window.apply(block.data());
        FFTPowerPhaseSpectrum(block.data(), fftSize);
        weighting.apply(block.data());
        ring.Write(block.data(), half);
        bool averaged = false;
        if (2 * (ring.GetCount() / fftSize) >= kSpectraPerEvaluation) {
            ring.Read(average.data(), kSpectraPerEvaluation * half);
            ring.SetReadBehind((kSpectraPerEvaluation - 1) * half);
            averaged = true;
        }
        if (din) {
            if (averaged)
                evaluateAverage(kSpectraPerEvaluation);
        } else {
            iec->AnalyzeSpectrum(axis.GetXArray(), half, block.data(), &results[static_cast<size_t>(count)]);
            ++count;
        }
    }
    if (din) {
        const int spectra = 2 * (ring.GetCount() / fftSize);
        if (spectra > 1) {
            ring.Read(average.data(), spectra * half);
            evaluateAverage(spectra);
        }
    }
    reader.close();
    list->fftSize = fftSize;
    list->overlap = 0.0;
    list->standard = standard;
    list->flag = 0;
    list->sampleRate = rate;
    list->count = count;
    list->results = results.release();
    return static_cast<int>(blocks);
}

int tonalityToCurve(CTonalityResultList* list, CFloatMatrix* curve) {
    const int count = list->results && list->count > 0 ? list->count : 0;
    curve->SetLinearX(TonalityResultStep(list->fftSize, list->overlap, list->sampleRate), count);
    for (int i = 0; i < count; ++i)
        curve->Set(static_cast<float>(list->standard == kTonalityIEC61400 ? list->results[i].GetMainToneDeltaL()
                                                                          : list->results[i].m_adjustment),
                   i, 0);
    return 1;
}
