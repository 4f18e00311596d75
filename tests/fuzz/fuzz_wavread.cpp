// Any bytes as a wave file: the reader must reject or read it without crashing or reading out of
// bounds, and never deliver more frames than asked for or than the file holds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "audio/wavread.h"
#include "platform/system/message_box.h"
#include "tests/support/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::string path = TestTmpDir() + "/qvx_fuzz_wavread_" + std::to_string(getpid()) + ".wav";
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
    Cwavread r;
    r.m_loop = size & 1;
    r.m_fadeInTime = (size & 2) ? 0.01 : 0.0;
    r.m_fadeOutTime = (size & 4) ? 0.01 : 0.0;
    r.open(path.c_str());
    if (!r.isOpen())
        return 0;
    int channels = r.m_info.m_channels;
    if (channels <= 0 || r.m_info.m_frames <= 0 || r.m_info.m_frames * r.m_info.m_blockAlign > (int64_t)size)
        std::abort();
    const int frames = 37;
    std::vector<float> buf((size_t)frames * channels + 16);
    int64_t total = 0;
    for (int round = 0; round < 64; round++) {
        int n = r.readFloat(buf.data(), frames, round & 1, -1, (round % 4) - 2 < -2 ? -2 : (round % 4) - 2);
        if (n < 0 || n > frames)
            std::abort();
        total += n;
        if (n == 0 && !r.m_loop)
            break;
    }
    r.seek(r.m_info.m_frames / 2);
    r.readChannel(buf.data(), frames, channels - 1);
    r.seek(-1);
    r.readFirstChannel(buf.data(), frames);
    (void)total;
    CAudioFileInfo info;
    ReadAudioFileInfoWithScales(path.c_str(), info);
    for (int i = 0; i < channels && i < 300; i++)
        (void)info.getChannelScale(i);
    return 0;
}
