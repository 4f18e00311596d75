// Any bytes as the configuration file that start-up hands to the engine (default.cal): read into the
// engine of a fresh headless view, then a measurement is started, run for a few blocks, painted and
// stopped. The values taken stay inside the engine's ranges, and no value of the file can crash the
// run that follows.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/engine_value_ranges.h"
#include "platform/system/clock.h"
#include "platform/system/messages.h"
#include "tests/fuzz/fuzz_input_file.h"
#include "tests/support/headless_view_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024)
        return 0;
    auto f = std::make_unique<fuzz_view::Fixture>();
    const CString path = GetAppFolderTree().GetPath(FILE_DEFAULT_CAL);
    std::filesystem::create_directories(std::filesystem::path(path.GetString()).parent_path());
    WriteFuzzFile(path.GetString(), data, size);

    CSoundIn& e = f->engine;
    if (e.ReadSettings(path) != 0)
        std::abort();
    if (!IsPowerOfTwoSize(e.fft_size, CSoundIn::kMaxFFTSize) || e.m_nAverage < 1 || e.m_nSampleRate == 0 ||
        e.m_nSampleRate > CSoundIn::kMaxSampleRate)
        std::abort();
    if (e.m_nBitsPerSample != 8 && e.m_nBitsPerSample != 16 && e.m_nBitsPerSample != 24 &&
        e.m_nBitsPerSample != 32)
        std::abort();

    f->view->MoveWindow(0, 0, 800, 500); // a plot area that paints
    f->view->RC_start();
    const long long before = __atomic_load_n(&e.m_nBlocksProcessed, __ATOMIC_RELAXED);
    for (int i = 0; i < 50; ++i) {
        PumpWaitingMessages();
        if (!e.IsRunning() || __atomic_load_n(&e.m_nBlocksProcessed, __ATOMIC_RELAXED) > before + 2)
            break;
        Sleep(2);
    }
    f->view->Invalidate();
    f->view->UpdateWindow();
    f->view->RC_stop();
    e.Close();
    return 0;
}
