// CSampleBuffer::LoadWaveFile lives with the wave reader: the sample buffer's own library sits below it.
#include <climits>
#include <cstdint>

#include "audio/audio_file_info.h"
#include "audio/wavread.h"
#include "common/file_helpers.h"
#include "dsp/float_array_stats.h"
#include "dsp/sample_buffer.h"

int CSampleBuffer::LoadWaveFile(const CString& path) {
    m_count = 0;
    // The reader reports a file it cannot open in a message box; a missing file is no error here.
    if (!FileExistsLong(path))
        return 0;
    CAudioFileInfo info;
    if (ReadAudioFileInfoWithScales(path, info) <= 0 || info.m_frames <= 0 || info.m_channels < 1)
        return 0;
    const int64_t frames = info.m_frames < 0 ? 0 : info.m_frames;
    double gain = 1.0;
    if (info.hasScales() && info.getChannelScale(0) != 1.0)
        gain = info.getChannelScale(0);
    const int64_t blocks = frames / kLoadBlock;
    const int64_t total = blocks * kLoadBlock;
    if (total > INT_MAX || Reserve(static_cast<int>(total)) != 0) {
        m_count = 0;
        return 0;
    }
    m_count = 0;
    m_sampleRate = static_cast<double>(static_cast<int64_t>(info.m_sampleRate));
    Cwavread reader;
    reader.m_loop = 0;
    reader.open(path);
    if (!reader.isOpen())
        return 0;
    for (int64_t b = 0; b < blocks; ++b) {
        float* block = m_samples + m_count;
        const int got = reader.readChannel(block, kLoadBlock, 0);
        if (got <= 0)
            break;
        if (gain != 1.0)
            ScaleFloatArray(block, got, gain);
        m_count += got;
        // A short read ends the load: what follows in the buffer was never written.
        if (got < kLoadBlock)
            break;
    }
    reader.close();
    return 0;
}
