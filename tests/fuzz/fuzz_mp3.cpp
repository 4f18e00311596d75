// Any bytes as an MP3 file: the frame scan and the decoder must end without crashing, reading out of
// bounds or looping, and the decoder never delivers more frames than asked for.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "audio/mp3_file_decoder.h"
#include "audio/mp3_file_summary.h"
#include "platform/system/message_box.h"
#include "tests/support/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::string path = TestTmpDir() + "/qvx_fuzz_mp3_" + std::to_string(getpid()) + ".mp3";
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
    CMp3FileSummary s = BuildMp3FileSummary(path.c_str());
    if (s.m_frames < 0 || s.m_length < 0 || static_cast<size_t>(s.m_frames) * 24 > size + 24)
        std::abort(); // a frame has at least 24 bytes
    CMp3FileDecoder d;
    d.m_info.m_fileName = path.c_str();
    d.probe();
    if (d.m_info.m_channels <= 0 || d.open() != 0)
        return 0;
    std::vector<float> buf(2 * 1000 + 16);
    for (int round = 0; round < 10000; ++round) {
        int n = d.read(buf.data(), 1000, round & 1);
        if (n < 0 || n > 1000)
            std::abort();
        if (n == 0)
            break;
    }
    d.close();
    return 0;
}
