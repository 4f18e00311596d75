// Any bytes as the registry store that holds the start-up values under the "config" key (the file of
// the current user's registry): read by start-up into the application object and the engine. The
// frequency and level defaults and the sample rate the engine is given are finite, the frequencies in
// order, and what a start writes back the next start reads and keeps.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/snd_app.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/system/message_box.h"
#include "platform/system/registry.h"
#include "tests/fuzz/fuzz_input_file.h"
#include "tests/support/temp_dir.h"

namespace {

CSoundIn& Engine() {
    static CSoundIn* engine = [] {
        const std::string root = TestTmpDir() + "/qvx-fuzz-startup-" + std::to_string(getpid());
        std::filesystem::create_directories(root + "/config/registry");
        setenv("XDG_DOCUMENTS_DIR", root.c_str(), 1);
        setenv("QVX_CONFIG_HOME", (root + "/config").c_str(), 1);
        SetMessageBoxResponder([](const MessageBoxRequest&) { return IDOK; });
        auto* e = new CSoundIn;
        SetSoundIn(e);
        return e;
    }();
    return *engine;
}

struct Values {
    double fMin, fMax, lMax, lMin, rate;
    bool operator==(const Values& o) const {
        return fMin == o.fMin && fMax == o.fMax && lMax == o.lMax && lMin == o.lMin && rate == o.rate;
    }
};

Values Of(const CSoundIn& e) {
    return {e.m_dDisplayFreqMin, e.m_dDisplayFreqMax, e.m_dDisplayLevelMax_dB, e.m_dDisplayLevelMin_dB,
            e.m_dDefaultSampleRate};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CSoundIn& e = Engine();
    const std::string file = RegistryStoreFile(HKEY_CURRENT_USER);
    WriteFuzzFile(file, data, size);
    e.m_dDisplayFreqMin = 20.0;
    e.m_dDisplayFreqMax = 20000.0;
    e.m_dDisplayLevelMax_dB = 10.0;
    e.m_dDisplayLevelMin_dB = -100.0;
    e.m_dDefaultSampleRate = 48000.0;

    CSndApp app;
    app.ReadStartupValues();
    const Values first = Of(e);
    for (double v : {first.fMin, first.fMax, first.lMax, first.lMin, first.rate})
        if (!std::isfinite(v))
            std::abort();
    if (!(first.fMax > first.fMin) || !(first.rate >= 1000.0))
        std::abort();
    // What a start writes back (with three decimals) the next start reads and writes again unchanged.
    app.ReadStartupValues();
    const Values second = Of(e);
    app.ReadStartupValues();
    if (!(Of(e) == second))
        std::abort();
    return 0;
}
