#include "generator_app/wave_export.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "audio/wave_format.h"
#include "generator/synth.h"
#include "platform/framework/exceptions.h"
#include "platform/framework/file.h"

namespace {

constexpr uint32_t kMaxDataBytes = 0xFFFFFFFFu - 38u; // the RIFF size field holds 38 + data bytes

} // namespace

int64_t WaveExportFrames(int sampleRate, double seconds, int bytesPerFrame) {
    if (sampleRate <= 0 || bytesPerFrame <= 0 || !(seconds >= 1.0))
        return 0;
    const double whole = std::floor(std::min(seconds, 1e12));
    const double frames = static_cast<double>(sampleRate) * whole;
    const int64_t maxBlocks = kMaxDataBytes / (static_cast<uint32_t>(bytesPerFrame) * kWaveExportBlockFrames);
    const int64_t blocks =
        std::min(maxBlocks, static_cast<int64_t>(std::ceil(frames / kWaveExportBlockFrames)));
    return blocks * kWaveExportBlockFrames;
}

int64_t WriteSynthWaveFile(CSynth& synth, const CString& path, double seconds) {
    int rate = 0, bits = 16, wide = 0, channels = 2;
    {
        auto lock = synth.Lock();
        rate = synth.m_settings.m_samplerate;
        wide = synth.m_b32bit;
        channels = synth.m_nChannels;
        if (wide)
            bits = synth.m_settings.m_bitsPerSample == 24 ? 24 : 32;
    }
    const int bytesPerSample = bits / 8;
    const int blockAlign = 2 * bytesPerSample;
    const int64_t frames = WaveExportFrames(rate, seconds, blockAlign);
    const uint32_t dataBytes = static_cast<uint32_t>(frames * blockAlign);

    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite))
        return -1;
    unsigned char header[wave::kHeaderBytes];
    std::memcpy(header, "RIFF", 4);
    wave::put32(header + 4, 38u + dataBytes);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    wave::put32(header + 16, wave::kFmtSize);
    wave::put16(header + 20, wave::kTagPcm);
    wave::put16(header + 22, 2);
    wave::put32(header + 24, static_cast<uint32_t>(rate));
    wave::put32(header + 28, static_cast<uint32_t>(rate) * static_cast<uint32_t>(blockAlign));
    wave::put16(header + 32, static_cast<uint16_t>(blockAlign));
    wave::put16(header + 34, static_cast<uint16_t>(bits));
    wave::put16(header + 36, 0);
    std::memcpy(header + 38, "data", 4);
    wave::put32(header + 42, dataBytes);

    synth.SetChannels(2);
    int64_t written = 0;
    try {
        file.Write(header, sizeof header);
        const int sampleBytes = wide ? 4 : 2;
        std::vector<unsigned char> block(static_cast<size_t>(kWaveExportBlockFrames) * 2 * sampleBytes);
        std::vector<unsigned char> packed(static_cast<size_t>(kWaveExportBlockFrames) * blockAlign);
        for (; written < frames; written += kWaveExportBlockFrames) {
            synth.FillOutputBlock(block.data(), static_cast<int>(block.size()));
            if (bits == 24) {
                // Each little-endian 32-bit sample without its lowest byte.
                for (size_t i = 0, n = block.size() / 4; i < n; i++)
                    std::memcpy(&packed[i * 3], &block[i * 4 + 1], 3);
                file.Write(packed.data(), static_cast<UINT>(packed.size()));
            } else {
                file.Write(block.data(), static_cast<UINT>(block.size()));
            }
        }
        file.Close();
    } catch (CFileException* e) {
        e->Delete();
        synth.SetChannels(channels);
        return -1;
    }
    synth.SetChannels(channels);
    return written;
}
