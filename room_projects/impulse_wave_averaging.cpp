#include "room_projects/impulse_wave_averaging.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "audio/wavread.h"
#include "audio/wavwrite.h"
#include "common/file_helpers.h"
#include "common/path_helpers.h"
#include "dsp/float_array_stats.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "room/windows/room_reverb_settings.h"
#include "room/wizard_reverb_settings.h"
#include "room_projects/series_folders.h"

namespace {

constexpr char kAverageFolder[] = "average";
constexpr int kMinimumLength = 65536;
constexpr int kAlignmentBlock = 100;

// The frames the int-counted reads can take.
int ReadableFrames(int64_t frames) {
    return static_cast<int>(std::clamp<int64_t>(frames, 0, INT_MAX / 2));
}

} // namespace

int AverageImpulseWaves(const CString& seriesFolder) {
    CString waveName = GetRoomReverbSettings().m_strImpulseFile; // 1
    if (waveName.IsEmpty())
        waveName = "impulse.wav";
    CStringArray files;
    if (FindSubfoldersWithFile(files, seriesFolder, waveName, kAverageFolder) < 0)
        return -1;
    const CString outputFolder = JoinPath(seriesFolder, kAverageFolder);
    CreateDirectoryLong(outputFolder); // 2

    const int count = static_cast<int>(files.GetSize()); // 3
    std::vector<int> lengths(static_cast<size_t>(count), 0);
    double rate = 0.0;
    int longest = 0;
    for (int i = 0; i < count; ++i) {
        CAudioFileHeader header;
        ReadAudioFileHeader(files[i], header);
        if (header.m_channels < 1)
            return -2;
        if (i == 0)
            rate = header.m_sampleRate;
        else if (header.m_sampleRate != rate)
            return -3;
        lengths[static_cast<size_t>(i)] = ReadableFrames(header.m_frames);
        longest = std::max(longest, lengths[static_cast<size_t>(i)]);
    }
    // Only the first channel is read, so the shared buffer holds one channel of the longest wave.
    std::vector<float> buffer(static_cast<size_t>(longest));

    std::vector<float> peaks(static_cast<size_t>(count), 0.0f); // 4
    std::vector<int> alignments(static_cast<size_t>(count), 0);
    const auto readWave = [&](int i) {
        Cwavread reader;
        reader.m_loop = 0;
        reader.open(files[i]);
        const int m = lengths[static_cast<size_t>(i)];
        return m > 0 ? std::max(0, reader.readChannel(buffer.data(), m, 0)) : 0;
    };
    for (int i = 0; i < count; ++i) {
        const int m = readWave(i);
        lengths[static_cast<size_t>(i)] = m; // what the file really delivered
        if (m < 1)
            continue;
        peaks[static_cast<size_t>(i)] = FloatArrayAbsMax(buffer.data(), m);
        int start = 0;
        if (m >= kAlignmentBlock)
            MaxWindowRms(buffer.data(), m, kAlignmentBlock, &start);
        alignments[static_cast<size_t>(i)] = start;
    }

    const int n = std::max(longest, kMinimumLength); // 5
    std::vector<float> output(static_cast<size_t>(n), 0.0f);
    const int a = static_cast<int>(0.1 * n);

    for (int i = 0; i < count; ++i) { // 6
        const double d = peaks[static_cast<size_t>(i)];
        if (!(d > 0.0)) // a silent wave has no divisor: it adds nothing
            continue;
        const int m = readWave(i);
        const int p = std::min(alignments[static_cast<size_t>(i)], m);
        const int before = std::min(a, p);
        for (int k = 1; k <= before; ++k)
            output[static_cast<size_t>(a - k)] += static_cast<float>(buffer[static_cast<size_t>(p - k)] / d);
        const int after = std::min(m - p, n - a);
        for (int k = 0; k < after; ++k)
            output[static_cast<size_t>(a + k)] += static_cast<float>(buffer[static_cast<size_t>(p + k)] / d);
    }

    if (FloatArrayAbsMax(output.data(), n) > 0.0f) // 7
        NormalizeFloatArray(output.data(), n);

    Cwavwrite writer; // 8
    writer.setMono();
    writer.m_inputRate = rate;
    const CSoundIn* engine = GetSoundIn();
    if (engine && engine->m_nRecorderBits >= 32) {
        writer.setFormatFloat32();
    } else {
        writer.setFormatPCM();
        const int bits = engine ? engine->m_nRecorderBits : 16;
        writer.m_bits = bits == 8 || bits == 24 ? bits : 16;
    }
    if (writer.open(JoinPath(outputFolder, waveName)) != 1)
        return 0;
    writer.write(output.data(), n);
    writer.close();
    return 0;
}
