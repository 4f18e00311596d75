// Any bytes as a wave file for the whole-file loaders: they must report or load it without crashing,
// reading out of bounds or allocating beyond what the file holds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "audio/wave_loaders.h"
#include "platform/system/message_box.h"
#include "tests/support/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::string path = TestTmpDir() + "/qvx_fuzz_wave_loaders_" + std::to_string(getpid()) + ".wav";
    static bool quiet = [] {
        SetMessageBoxResponder([](const MessageBoxRequest&) { return IDOK; });
        return true;
    }();
    (void)quiet;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    CWaveMonoSamples mono;
    LoadWaveMono(path.c_str(), mono);
    if (mono.m_frames < 0 || static_cast<size_t>(mono.m_frames) * 2 > size)
        std::abort(); // never more frames than the file holds
    CWaveSampleMatrix m;
    LoadWaveMatrix(path.c_str(), m);
    if (m.m_frames < 0 || static_cast<size_t>(m.m_frames) * m.m_channels * 2 > size)
        std::abort();
    std::vector<double> rms;
    int channels = LoadWavMultiChannelLevel(path.c_str(), rms);
    if (channels != static_cast<int>(rms.size()))
        std::abort();
    LoadWavMonoLevel(path.c_str());
    return 0;
}
