// Any bytes as an overlay text file loaded into a view's overlay slot, without and with resampling:
// the load either stores a curve whose x values start above 0 and never decrease, or fails with -1 and
// leaves the slot empty; never a crash or a read past the points.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/system/message_box.h"
#include "settings/view_settings.h"
#include "tests/support/temp_dir.h"
#include "view/snd_view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::string path = [] {
        SetMessageBoxResponder([](const MessageBoxRequest&) { return IDOK; });
        return TestTmpDir() + "/qvx_fuzz_overlay_" + std::to_string(getpid()) + ".txt";
    }();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    CSndView view;
    CViewSettings settings;
    view.m_pSettings = &settings;
    for (int resample : {0, 3}) {
        const int slot = resample ? 1 : 0;
        const int n = view.LoadOverlayTextFile(path.c_str(), slot, resample ? 0 : 2, resample);
        const Ccurve_data& c = settings.overlays[slot].curve;
        if (n == -1) {
            if (c.count != 0 || c.yValues)
                std::abort();
            continue;
        }
        if (n < 1 || c.count != n || !c.xValues || !c.yValues || (resample && n < 512))
            std::abort();
        if (!(c.xValues[0] > 0.0f))
            std::abort();
        for (int i = 1; i < n; ++i)
            if (c.xValues[i] < c.xValues[i - 1])
                std::abort();
    }
    view.m_pSettings = nullptr;
    std::remove(path.c_str());
    return 0;
}
