#pragma once
// A headless measurement view for the fuzz targets and the dispatcher tests: an engine, a main frame with a
// document of one view, message boxes answered, the folder tree on a temporary folder and the generator
// program's folder empty, so that no command starts a program. Include it in one file of a program (it
// defines the frame's class).
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "common/folder_tree.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/doc_template.h"
#include "platform/framework/main_window.h"
#include "platform/framework/mdi_frame_wnd.h"
#include "platform/system/message_box.h"
#include "tests/support/end_main_window.h"
#include "tests/support/temp_dir.h"
#include "view/snd_doc.h"
#include "view/snd_view.h"

namespace fuzz_view {

class Frame : public CMDIChildWnd {
    DECLARE_DYNCREATE(Frame)
};
IMPLEMENT_DYNCREATE(Frame, CMDIChildWnd)

struct Fixture {
    CSoundIn engine;
    CMDIFrameWnd* main = nullptr;
    std::unique_ptr<CMultiDocTemplate> tpl;
    CSndView* view = nullptr;
    TempDir dir{"fuzz_view"};

    Fixture() {
        SetMessageBoxResponder([](const MessageBoxRequest&) { return IDOK; });
        const std::string root = dir.path();
        std::filesystem::create_directories(root + "/programs");
        GetAppFolderTree().SetRootPath(root.c_str());
        std::filesystem::create_directories(GetAppFolderTree().GetPath(FOLDER_REMOTE_CMD).GetString());
        engine.m_nCaptureMode = CAPTURE_TEST_TONE;
        engine.m_strProgramFolder = (root + "/programs").c_str();
        SetSoundIn(&engine);
        main = new CMDIFrameWnd;
        if (!main->LoadFrame(11, WS_OVERLAPPEDWINDOW))
            std::abort();
        AfxSetMainWnd(main);
        tpl = std::make_unique<CMultiDocTemplate>(11, RUNTIME_CLASS(CSndDoc), RUNTIME_CLASS(Frame),
                                                  RUNTIME_CLASS(CSndView));
        auto* doc = dynamic_cast<CSndDoc*>(tpl->OpenDocumentFile(nullptr));
        if (!doc)
            std::abort();
        doc->createViews(1, TRUE);
        view = dynamic_cast<CSndView*>(doc->findView(0));
        if (!view)
            std::abort();
    }
    ~Fixture() {
        EndMainWindow(main->GetSafeHwnd());
        tpl.reset();
        SetSoundIn(nullptr);
    }
};

} // namespace fuzz_view
