// Any bytes as the window-layout file of the measurement folder (default.cal) that the application
// object reads when it is made: its values are applied as start-up applies them (the main window moved
// to the saved rectangle, the front panel placed), saved again with the layout command and read back by
// a second application object. The connection limit stays at least one, and what was saved is what is
// read again: never a crash or an overflow on the way.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/main_frame.h"
#include "app/snd_app.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/main_window.h"
#include "platform/system/message_box.h"
#include "tests/fuzz/fuzz_input_file.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string& LayoutFile() {
    static const std::string path = [] {
        const std::string root = TestTmpDir() + "/qvx-fuzz-layout-" + std::to_string(getpid());
        std::filesystem::create_directories(root + "/config");
        std::filesystem::create_directories(root + "/Measurements/Config");
        setenv("XDG_DOCUMENTS_DIR", root.c_str(), 1);
        setenv("QVX_CONFIG_HOME", (root + "/config").c_str(), 1);
        SetMessageBoxResponder([](const MessageBoxRequest&) { return IDOK; });
        SetSoundIn(new CSoundIn);
        return root + "/Measurements/Config/default.cal";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024)
        return 0;
    const std::string& path = LayoutFile();
    WriteFuzzFile(path, data, size);

    CRect saved;
    int colorMode = 0;
    {
        CSndApp app;
        if (GetSoundIn()->m_SocketRX.m_nMaxConnectionsPerPeer < 1)
            std::abort();
        auto* frame = new CMainFrame;
        frame->m_pFrontPanelLayout = &app.m_layoutPresetsMain;
        if (!frame->LoadFrame(11, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE))
            std::abort();
        app.m_pMainWnd = frame;
        if (app.m_mainFrameRect.left != app.m_mainFrameRect.right)
            frame->MoveWindow(&app.m_mainFrameRect, TRUE);
        frame->GetWindowRect(&saved);
        colorMode = app.m_colorMode;
        app.OnSaveLayout();
        app.m_pMainWnd = nullptr;
        frame->DestroyWindow();
    }
    CSndApp again;
    if (again.m_colorMode != colorMode || again.m_mainFrameRect != saved)
        std::abort();
    return 0;
}
