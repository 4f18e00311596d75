#include "app/front_panel_actions.h"

#include "app/front_panel_app.h"

#include "platform/framework/main_window.h"
#include "platform/framework/mdi_frame_wnd.h"
#include "platform/framework/view.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"
#include "view/snd_doc.h"
#include "view/view_windows_neighbour.h"

namespace {

constexpr UINT kSaveLevelMeasurement = 33073;

void ClearShownFlag() {
    if (CFrontPanelApp* app = GetFrontPanelApp())
        app->SetFrontPanelShown(0);
}

} // namespace

bool FrontPanelMayStartSetup() {
    CViewWindowsNeighbour* windows = GetViewWindowsNeighbour();
    const CFrontPanelApp* app = GetFrontPanelApp();
    const bool slave = app && app->IsSlaveInstance();
    if (!slave && windows && windows->LoggerHasUnsavedData()) {
        if (AfxMessageBox(GetLangString(1000668), MB_YESNO | MB_ICONQUESTION) == IDYES) {
            if (CWnd* frame = AfxGetMainWnd())
                frame->PostMessage(WM_COMMAND, kSaveLevelMeasurement, 0);
            return false;
        }
    }
    if (windows)
        windows->ClearLoggerUnsavedData();
    return true;
}

void FrontPanelHide(CWnd& panel) {
    ClearShownFlag();
    panel.ShowWindow(SW_HIDE);
    ClearShownFlag();
    if (CFrontPanelApp* app = GetFrontPanelApp())
        app->KeepFrontPanelPlacement(panel);
}

void FrontPanelPostToFrame(CWnd& panel, UINT command, int autoHide) {
    if (CWnd* frame = AfxGetMainWnd())
        frame->PostMessage(WM_COMMAND, command, 0);
    if (autoHide)
        FrontPanelHide(panel);
}

void FrontPanelPostToView(CWnd& panel, int view, UINT command, int autoHide) {
    auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CMDIChildWnd* child = frame ? frame->MDIGetActive() : nullptr;
    auto* doc = child ? dynamic_cast<CSndDoc*>(child->GetActiveDocument()) : nullptr;
    CView* target = doc ? doc->findView(view) : nullptr;
    if (target)
        target->PostMessage(WM_COMMAND, command, 0);
    if (autoHide)
        FrontPanelHide(panel);
}
