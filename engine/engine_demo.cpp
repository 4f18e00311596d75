#include "engine/engine_demo.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "audio/wavwrite.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/system/clock.h"

namespace {

constexpr unsigned kRate = 48000;

bool WriteTone(const CString& path) {
    Cwavwrite w;
    w.m_inputRate = kRate;
    w.m_channels = 2;
    w.m_bits = 16;
    w.setFormatPCM();
    if (w.open(path) != 1)
        return false;
    std::vector<float> x(2 * kRate);
    for (unsigned j = 0; j < kRate; ++j)
        x[2 * j] = x[2 * j + 1] =
            static_cast<float>(0.5 * std::sin(2 * 3.14159265358979 * 1000.0 * j / kRate));
    for (int second = 0; second < 3; ++second)
        w.write(x.data(), static_cast<int>(kRate));
    w.close();
    return true;
}

} // namespace

int EngineDemoMain(int argc, char** argv) {
    const CString folder = argc > 1 ? CString(argv[1]) : CString(".");
    const CString wave = folder + "/tone_1kHz.wav";
    const CString csv = folder + "/spectrum_ch0.csv";
    if (!WriteTone(wave)) {
        std::fprintf(stderr, "cannot write %s\n", wave.GetString());
        return 1;
    }
    auto engine = std::make_unique<CSoundIn>();
    CSoundIn& e = *engine;
    SetSoundIn(&e);
    e.m_nCaptureMode = CAPTURE_WAVE_FILE;
    e.m_bWavePlayback = 0;
    e.m_nTriggerMode = 0;
    e.fft_size = 4096;
    e.m_WaveReader.m_info.m_fileName = wave;
    int result = 1;
    if (e.Open() == 0) {
        e.Start();
        for (int i = 0; i < 500 && e.m_nPublished < 2; ++i)
            Sleep(10);
        e.Stop();
        if (e.m_nPublished > 0) {
            EnterCriticalSection(&e.m_csDisplay);
            if (FILE* f = std::fopen(csv.GetString(), "w")) {
                std::fprintf(f, "frequency [Hz];level\n");
                for (int k = 0; k < e.m_nHalfFFT; ++k)
                    std::fprintf(f, "%.3f;%.9g\n", k * static_cast<double>(e.m_nSampleRate) / e.fft_size,
                                 e.m_pDisplayBuffer[0][k]);
                std::fclose(f);
            }
            LeaveCriticalSection(&e.m_csDisplay);
            std::printf("Engine: estimated frequency of %s: %.2f Hz\n", wave.GetString(),
                        e.m_dEstimatedFrequency.load());
            std::printf("Engine: spectrum of channel 0 written to %s\n", csv.GetString());
            result = 0;
        }
        e.Close();
    }
    SetSoundIn(nullptr);
    return result;
}
