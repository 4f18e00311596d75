// Any bytes as a room-acoustics settings or result file ("STI.data", "*.sti_snr", "settings.cal",
// "*.DIN3382_3"): loading
// must neither crash nor index past the records, and the limits and windows derived from whatever was
// loaded must be computable.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "room/din18041_limits.h"
#include "room/din3382_3_dlg.h"
#include "room/sti_result.h"
#include "room/sti_snr.h"
#include "room/wizard_reverb_settings.h"
#include "tests/support/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::string path = TestTmpDir() + "/qvx_fuzz_room_" + std::to_string(getpid()) + ".ini";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    const CString file(path.c_str());
    CSTIResult sti;
    sti.Load(file, "STI");
    sti.Recalculate(0);
    sti.Recalculate(1);
    for (int kind = 0; kind < 3; kind++) {
        CSTI_SNR table;
        CSTI_SNR::LoadIni(file, table, kind);
    }
    static const double kCentres[22] = {63,  80,   100,  125,  160,  200,  250,  315,  400,  500,  630,
                                        800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000};
    CDIN18041_limits limits;
    limits.Load(file, "Wizard Reverb.DIN18041");
    volatile double sink = limits.GetMinFrequency() + limits.GetMaxFrequency();
    for (double f : kCentres)
        sink = sink + limits.GetMaxLimit(f) + limits.GetMinLimit(f);
    CWizardReverb_settings wizard;
    wizard.Load(file, "");
    wizard.UpdateTimeWindow();
    sink = sink + wizard.m_dEffectiveTimeWindow;
    // Measuring lines: every loaded line is regressed (no chart builder is installed: no charts).
    CDIN3382_3Dlg lines;
    lines.LoadLines(file, "");
    for (int i = 0; i < lines.GetLineCount(); i++) {
        COpenPlanLine& line = *lines.GetLine(i);
        line.Evaluate("", "");
        sink = sink + line.m_rD + line.m_rP + line.m_Lp4m + line.m_D2S;
    }
    (void)sink;
    std::remove(path.c_str());
    return 0;
}
