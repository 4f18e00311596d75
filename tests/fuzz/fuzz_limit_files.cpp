// Any bytes as each file of a limit folder (the limit files, "offset.cal" and the calibration curves):
// the limit tables keep only finite points within their bound, the interpolation stays within the
// table's values, the folder check, the sweep's pre-test readers and the QC evaluation of a fixed
// two-channel store answer without reading past anything, and the tables give only FFT sizes the
// engine accepts.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/system/message_box.h"
#include "production/limit_file_check.h"
#include "production/limit_table.h"
#include "production/production_test_settings.h"
#include "production/windows/qc_evaluation.h"
#include "production/windows/sweep_pretests.h"
#include "view/snd_view.h"
#include "tests/support/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        std::string f = TestTmpDir() + "/qvx_fuzz_limit_files_" + std::to_string(getpid());
        std::filesystem::create_directories(f);
        SetMessageBoxResponder([](const MessageBoxRequest&) { return IDOK; });
        return f;
    }();
    CProductionTest_settings settings;
    settings.m_strLimitFolder = folder.c_str();
    std::vector<CString> files;
    for (int type = 1; type <= 13; ++type)
        files.push_back(settings.GetLimitFilePath(type));
    for (const char* name : {"/offset.cal", "/Freq_resp_CH1.cal", "/Freq_resp_CH2.cal"})
        files.push_back(CString(folder.c_str()) + name);
    for (const CString& path : files) {
        if (FILE* f = std::fopen(path.GetString(), "wb")) {
            if (size)
                std::fwrite(data, 1, size, f);
            std::fclose(f);
        }
    }
    CLimitTable table;
    const int n = table.Read(settings.GetLimitFilePath(1));
    if (n > CLimitTable::kMaxPoints)
        __builtin_trap();
    float low = INFINITY, high = -INFINITY;
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(table.m_x[static_cast<size_t>(i)]) || !std::isfinite(table.m_y[static_cast<size_t>(i)]))
            __builtin_trap();
        low = std::fmin(low, table.m_y[static_cast<size_t>(i)]);
        high = std::fmax(high, table.m_y[static_cast<size_t>(i)]);
    }
    for (float f : {0.0f, 20.0f, 1000.0f, 1e6f}) {
        const float v = table.At(f);
        if (n > 0 && std::isfinite(v) && (v < low - 1e-3f * std::fabs(low) - 1e-3f ||
                                          v > high + 1e-3f * std::fabs(high) + 1e-3f))
            __builtin_trap();
    }
    CheckProductionLimitFiles(settings);

    const int sign = ReadExpectedPolarity(settings.GetLimitFilePath(9));
    if (sign < -1 || sign > 1)
        __builtin_trap();
    CLimitTable fft, settling;
    ReadSweepTable(settings, 12, fft);
    ReadSweepTable(settings, 13, settling);
    for (double f : {-1.0, 0.0, 100.0, 1e9}) {
        const int n = SweepTableFFTSize(fft, f);
        if (fft.Count() > 0 && (n < 2 || n > CSoundIn::kMaxFFTSize || (n & (n - 1)) != 0))
            __builtin_trap();
        SweepTableWaitMs(settling, f, 0);
    }

    // The QC evaluation of a fixed store in manual mode (its windows close at once).
    static CSoundIn* engine = [] {
        auto* e = new CSoundIn;
        SetSoundIn(e);
        return e;
    }();
    static CSndView* view = new CSndView;
    engine->m_ProductionTest_settings = settings;
    engine->m_bSmoothSweep = 1;
    view->m_strSweepLogFile = (folder + "/qc.log").c_str();
    std::remove(view->m_strSweepLogFile.GetString());
    view->m_productionMode = 1;
    view->m_qcError = 0;
    view->m_routingRms[0] = 0.1;
    view->m_routingRms[1] = 0.2;
    view->m_polarity[0] = 10.0;
    view->m_polarity[1] = -10.0;
    CTHDmeterHistory& store = view->m_sweepResults;
    store.free();
    store.m_nSteps = 3;
    store.m_nChannels = 2;
    store.m_nSweepKind = 0;
    store.alloc();
    store.m_trackingFrequency = {100.0, 1000.0, 10000.0};
    for (size_t i = 0; i < store.m_RMS.size(); ++i) {
        store.m_RMS[i] = 0.5;
        store.m_THD[i] = 0.01;
        store.m_THDN[i] = 0.02;
    }
    CQCEvaluation(view, *engine).Run();
    for (int c = 0; c < CSndView::kCalChannels; ++c)
        if (view->m_calCount[c] != 0 || !view->m_calFrequency[c].empty())
            __builtin_trap();
    return 0;
}
