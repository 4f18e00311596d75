#include "generator_app/tonvale_app.h"

#include "generator/windows/generator_dialogs_install.h"
#include "generator_app/generator_view.h"
#include "generator_app/main_frame.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

CTonvaleApp::CTonvaleApp() : CWinApp("Tonvale") {}

BOOL CTonvaleApp::InitInstance() {
    CreateLangTable();
    SetRegistryKey("Quorvex");
    m_strAppName = "Tonvale";
    SetMessageBoxAppName("Tonvale");
    InstallGeneratorDialogs();
    auto* frame = new CMainFrame;
    if (!frame->Create(GetDefaultLanguageCode())) {
        delete frame;
        return FALSE;
    }
    m_pMainWnd = frame;
    if (CGeneratorView* view = frame->GetView())
        view->m_endProgram = [this](int code) {
            m_exitCode = code;
            PostQuitMessage(code);
        };
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    if (CGeneratorView* view = frame->GetView())
        view->EnsurePanel(); // a headless window may never see a paint
    return TRUE;
}

int CTonvaleApp::ExitInstance() {
    CWinApp::ExitInstance();
    RemoveGeneratorDialogs();
    FreeLangTable();
    return m_exitCode;
}
