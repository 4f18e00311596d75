// Any bytes as a building-acoustics set file and as one element file beside it: loading in the airborne
// and the impact mode and evaluating whatever was loaded must neither crash nor read past the arrays.
// The same bytes as a sound power set (with its setup keys) loaded and evaluated by the sound power
// dialog in each of its sub modes, and as a multiplot list file read by the multiplot dialog.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "building/building_acoustics_record.h"
#include "building/multiplot_dlg.h"
#include "building/sound_power_dlg.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "tests/support/temp_dir.h"

namespace {

void Write(const std::string& path, const uint8_t* data, size_t size) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = TestTmpDir() + "/qvx_fuzz_building_" + std::to_string(getpid()) + ".D140";
    static const std::string element = path + "_RX_level_array_1";
    Write(path, data, size);
    Write(element, data, size);
    for (int mode : {1, 2, 3, 4}) {
        CBuildingAcousticsRecord record;
        record.m_Mode = mode;
        record.Reset();
        record.Load(path.c_str());
        record.Calculate();
        volatile double sink = record.m_Rating + record.m_C + record.m_CExt;
        (void)sink;
    }

    static const std::string power = TestTmpDir() + "/qvx_fuzz_power_" + std::to_string(getpid()) + ".SLW";
    Write(power, data, size);
    SetMessageBoxResponder([](const MessageBoxRequest&) { return IDYES; });
    SetFileDialogResponder([](const FileDialogRequest&) {
        FileDialogAnswer a;
        a.ok = true;
        a.path = power.c_str();
        return a;
    });
    for (int subMode : {1, 2, 3}) {
        CSoundPowerDlg dlg;
        dlg.m_Record.m_SubMode = subMode;
        dlg.OnLoad();
        dlg.CalculateSoundPower();
        volatile double sink = dlg.m_PowerTotal + dlg.m_PowerTotalA + dlg.m_SurfaceArea;
        (void)sink;
    }
    SetFileDialogResponder(nullptr);

    static CMultiplotDlg* multiplot = new CMultiplotDlg;
    multiplot->LoadList(path.c_str());
    volatile int sets = multiplot->m_SetCount;
    (void)sets;
    SetMessageBoxResponder(nullptr);

    std::remove(path.c_str());
    std::remove(element.c_str());
    std::remove(power.c_str());
    return 0;
}
