#include "file_evaluation/wave_loudness_roughness.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "audio/wave_loaders.h"
#include "audio/wavread.h"
#include "dsp/float_array_stats.h"
#include "file_evaluation/calibration_note.h"
#include "file_evaluation/model_rate.h"
#include "platform/system/message_box.h"
#include "psychoacoustics/roughness.h"
#include "psychoacoustics/time_varying_loudness_block.h"

namespace {

int64_t FramesOf(const CAudioFileInfo& info) {
    return info.m_frames > 0 ? info.m_frames : 0;
}

// Reads blocks whole blocks of the channel, each scaled by gain, one after the other.
std::vector<float> ReadScaledBlocks(Cwavread& reader, int channel, int64_t blocks, double gain) {
    std::vector<float> signal(static_cast<size_t>(blocks) * kWaveAnalysisBlock, 0.0f);
    std::vector<float> block(kWaveAnalysisBlock);
    for (int64_t b = 0; b < blocks; ++b) {
        std::fill(block.begin(), block.end(), 0.0f);
        reader.readChannel(block.data(), kWaveAnalysisBlock, channel);
        ScaleFloatArray(block.data(), kWaveAnalysisBlock, gain);
        std::copy(block.begin(), block.end(), signal.begin() + b * kWaveAnalysisBlock);
    }
    return signal;
}

} // namespace

int calcLoudnessOfWave(CTimeVaryingLoudnessBlock* analyser, CString path, int channel, double gainDb) {
    CAudioFileInfo info;
    ReadAudioFileInfoWithScales(path, info);
    const int64_t frames = FramesOf(info);
    double gain = std::pow(10.0, gainDb / 20.0);
    if (info.m_apx5Present)
        gain *= info.getChannelScale(channel);
    Cwavread reader;
    reader.m_loop = 0;
    if (info.m_sampleRate > 0.0 && static_cast<double>(frames) / info.m_sampleRate > kMaxTimeVaryingLoudnessSeconds) {
        AfxMessageBox("For timevariant loudness we can analyse max 10 minutes", MB_OK);
        return 0;
    }
    const int64_t blocks = frames / kWaveAnalysisBlock;
    reader.open(path);
    gain *= 2e-5 * 0.965;
    analyser->m_bandLevelOffset = 1.82;
    std::vector<float> signal = ReadScaledBlocks(reader, channel, blocks, gain);
    reader.close();
    if (NeedsModelRateConversion(info.m_sampleRate))
        signal = ConvertToModelRate(signal, info.m_sampleRate);
    return analyser->ProcessBlock(signal.data(), static_cast<int>(signal.size()));
}

int calcRoughnessOfWave(CRoughness* model, CString path, int channel, double gainDb) {
    model->m_count = 0;
    const double gain = std::pow(10.0, gainDb / 20.0);
    CAudioFileInfo info;
    ReadAudioFileInfoWithScales(path, info);
    const int64_t frames = FramesOf(info);
    Cwavread reader;
    reader.m_loop = 0;
    const bool convert = NeedsModelRateConversion(info.m_sampleRate);
    int64_t blocks = frames / kWaveAnalysisBlock;
    std::vector<float> converted;
    if (convert && blocks > 0) {
        // The model's blocks are cut from the whole-block signal converted to 48 kHz.
        reader.open(path);
        converted = ConvertToModelRate(ReadScaledBlocks(reader, channel, blocks, gain), info.m_sampleRate);
        reader.close();
        blocks = static_cast<int64_t>(converted.size()) / kWaveAnalysisBlock;
    }
    model->ReserveBuffer(static_cast<int>(blocks));
    const double calibration = LoadWavMonoLevel(path);
    reader.open(path);
    WriteCalibrationNote(calibration, gain);
    std::vector<float> block(kWaveAnalysisBlock);
    for (int64_t i = 0; i < blocks && model->m_buffer; ++i) {
        if (convert) {
            std::copy(converted.begin() + i * kWaveAnalysisBlock, converted.begin() + (i + 1) * kWaveAnalysisBlock,
                      block.begin());
        } else {
            std::fill(block.begin(), block.end(), 0.0f);
            reader.readChannel(block.data(), kWaveAnalysisBlock, channel);
            ScaleFloatArray(block.data(), kWaveAnalysisBlock, gain);
        }
        float value = 0.0f;
        model->Process(kWaveAnalysisBlock, block.data(), &value, 0);
        model->m_buffer[i] = value;
        ++model->m_count;
    }
    reader.close();
    // Without a result array (it could not be allocated) there are no results to count.
    return model->m_buffer ? static_cast<int>(blocks) : 0;
}
