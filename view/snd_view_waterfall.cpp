// CSndView: the 3-D waterfall commands: the running-spectrum window, the impulse waterfall's switch,
// the logo check and the waterfall settings.
#include "common/folder_tree.h"
#include "common/random_numbers.h"
#include "common/text_format.h"
#include "dialogs/waterfall_settings_dlg.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/file.h"
#include "platform/graphics/image_file.h"
#include "platform/system/clock.h"
#include "platform/system/message_box.h"
#include "plot/app_form.h"
#include "plot/plot_engine.h"
#include "texts/lang_string.h"
#include "view/ir_plot_mode.h"
#include "view/snd_doc.h"
#include "view/snd_view.h"

namespace {

// Shared by the two places that create the 3-D window, so both report a missing picture alike.
const char kLogoMissing[] =
    "Can't open file QVX_logo.jpg\nPlease make sure that this file is in the directory";

} // namespace

// Runs whenever m_pWaterfall is reset, including after a failed Create. The global pointer is
// cleared first so that nothing reaches the form while it goes away. The window, if there is one,
// is destroyed before the object that handles its messages.
void CSndView::WaterfallDeleter::operator()(CAppForm* form) const {
    if (!form)
        return;
    if (g_pAppForm == form)
        g_pAppForm = nullptr;
    if (form->GetSafeHwnd())
        form->DestroyWindow();
    delete form;
}

// Tests whether the picture can be opened and begins like a JPEG; the rest of it is not examined.
// A file with fewer than two bytes fails.
bool CSndView::CheckWaterfallLogo(const CString& path) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary))
        return false;
    unsigned char head[4096];
    const UINT n = file.Read(head, sizeof(head));
    file.Close();
    // A JPEG file starts with its start-of-image marker.
    return n >= 2 && head[0] == 0xFF && head[1] == 0xD8;
}

// Returns the message for the first rule broken, or an empty string when the limits are usable.
// Negative y limits are allowed because levels in dB are often below zero. The negated comparisons
// also reject limits that are not numbers, since a comparison with NaN is false.
CString CSndView::ValidateWaterfallSettings(double xMin, double xMax, double yMin, double yMax) {
    if (xMin < 0.0 || xMax < 0.0)
        return "x-axis limits must be not negative";
    if (!(xMax > xMin))
        return "x-axis maximum must be larger than minimum";
    if (!(yMax > yMin))
        return "y-axis maximum must be larger than minimum";
    return CString();
}

// Decides which waterfall the command means. Impulse modes, and a view whose impulse waterfall is
// still on, go to ToggleImpulse3D. A spectrum or bar view switches the running-spectrum window
// itself, and other views pass the command on.
void CSndView::ToggleWaterfall3D() {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    if (IsIRPlotMode(GetViewMode())) {
        if (m_pPlot)
            m_pPlot->m_waterfallImpulse = m_pPlot->m_waterfallImpulse ? 0 : 1;
        ToggleImpulse3D();
        return;
    }
    if (m_pPlot && m_pPlot->m_waterfallImpulse) {
        ToggleImpulse3D();
        return;
    }
    const int mode = GetViewMode();
    if (mode != MODE_FFT && mode != MODE_BAR_DIN) {
        // The spectrum waterfall belongs to a spectrum or bar view of the document.
        if (CSndDoc* doc = GetDocument())
            for (POSITION pos = doc->GetFirstViewPosition(); pos;) {
                CSndView* v = dynamic_cast<CSndView*>(doc->GetNextView(pos));
                if (v && v != this && (v->GetViewMode() == MODE_FFT || v->GetViewMode() == MODE_BAR_DIN)) {
                    // Posted, not called, so the other view handles it later from its own message
                    // queue. The first suitable view gets it and the search ends; with none, the
                    // command has no effect.
                    v->PostMessage(WM_COMMAND, 32812, 0);
                    return;
                }
            }
        return;
    }
    // The switch is flipped first and the window follows it. A failed logo check takes the flip
    // back, so the engine does not go on feeding a window that was never made.
    engine->m_bWaterfallInUse = engine->m_bWaterfallInUse ? 0 : 1;
    if (engine->m_bWaterfallInUse && !m_pWaterfall) {
        if (!CheckWaterfallLogo(WaterfallLogoPath())) {
            engine->m_bWaterfallInUse = 0;
            engine->m_bImpulse3D = 0;
            AfxMessageBox(kLogoMissing);
        } else {
            m_pWaterfall.reset(new CAppForm(this));
            m_pWaterfall->m_ownerView = this;
            // The global pointer is set after the window really exists. On failure the form is
            // released through the deleter.
            if (m_pWaterfall->CDialog::Create(IDD_APP_FORM, this))
                g_pAppForm = m_pWaterfall.get();
            else
                m_pWaterfall.reset();
        }
    }
    // The plot's live switch repeats the engine's final state, after a failed logo check may have
    // changed it.
    if (m_pPlot)
        m_pPlot->m_waterfallLive = engine->m_bWaterfallInUse;
    if (!engine->m_bWaterfallInUse)
        m_pWaterfall.reset();
}

// Refuses with a message when there is nothing to show and nothing to switch off: no waterfall in
// use and no stored impulse response. Otherwise it flips the engine's switch and leaves the work
// to ApplyImpulse3D.
void CSndView::ToggleImpulse3D() {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    const bool haveImpulse = m_pIRData && m_nIRLength > 0;
    if (!(engine->m_bWaterfallInUse || engine->m_bImpulse3D || haveImpulse)) {
        AfxMessageBox(GetLangString(16));
        return;
    }
    engine->m_bImpulse3D = engine->m_bImpulse3D ? 0 : 1;
    ApplyImpulse3D();
}

// Brings the window and the plot in line with the engine's impulse switch without flipping it, so
// callers can also set the switch to a definite state first. A window that is already open is kept
// and not created twice.
void CSndView::ApplyImpulse3D() {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    if (engine->m_bImpulse3D && !m_pWaterfall) {
        if (!CheckWaterfallLogo(WaterfallLogoPath())) {
            // Both switches go off, as neither waterfall can be shown without the window.
            engine->m_bWaterfallInUse = 0;
            engine->m_bImpulse3D = 0;
            AfxMessageBox(kLogoMissing);
            return;
        }
        if (m_pPlot) {
            // The impulse waterfall takes the engine's axes.
            m_pPlot->m_waterfallImpulse = 1;
            CopyWaterfallAxesToPlot();
        }
        m_pWaterfall.reset(new CAppForm(this));
        m_pWaterfall->m_ownerView = this;
        // The form's waterfall is emptied before its window is created, so the window opens
        // without old rows.
        m_pWaterfall->ClearWaterfall();
        if (m_pWaterfall->CDialog::Create(IDD_APP_FORM, this))
            g_pAppForm = m_pWaterfall.get();
        else
            m_pWaterfall.reset();
        // The new window is empty: the plot cuts the response it already fed into rows again.
        if (m_pPlot)
            m_pPlot->m_lastSerial = 0;
    }
    if (m_pPlot)
        m_pPlot->m_waterfallImpulse = engine->m_bImpulse3D;
    // With the switch off the window is closed and freed through the deleter; if none is open this
    // does nothing.
    if (!engine->m_bImpulse3D)
        m_pWaterfall.reset();
}

// The engine holds the master copy of the waterfall axes. This is a one-way copy into the plot's
// state, to be repeated after a change to the engine's values.
void CSndView::CopyWaterfallAxesToPlot() {
    CSoundIn* engine = GetSoundIn();
    if (!engine || !m_pPlot)
        return;
    const CSoundIn::WaterfallAxes& axes = engine->m_WaterfallAxes;
    CPlotState& state = m_pPlot->m_state;
    state.m_xLog = axes.xLog;
    state.m_yMin = axes.yMin;
    state.m_yMax = axes.yMax;
    state.m_xMin = axes.xMin;
    state.m_xMax = axes.xMax;
}

// Without a window the result is a default camera, so callers need no test of their own.
CSndView::WaterfallCamera CSndView::GetWaterfallCamera() const {
    WaterfallCamera c;
    if (m_pWaterfall) {
        c.rotX = m_pWaterfall->m_rotX;
        c.rotY = m_pWaterfall->m_rotY;
        c.posX = m_pWaterfall->m_posX;
        c.posY = m_pWaterfall->m_posY;
        c.posZ = m_pWaterfall->m_posZ;
    }
    return c;
}

// The camera lives in the window, so without one the values are dropped and not kept for later.
void CSndView::SetWaterfallCamera(const WaterfallCamera& c) {
    if (!m_pWaterfall)
        return;
    m_pWaterfall->m_rotX = c.rotX;
    m_pWaterfall->m_rotY = c.rotY;
    m_pWaterfall->m_posX = c.posX;
    m_pWaterfall->m_posY = c.posY;
    m_pWaterfall->m_posZ = c.posZ;
}

// Fills the dialog from the engine's axes and the plot's state, repeats it until the limits are
// valid, then writes the values back and rebuilds an open window. Cancelling at any round leaves
// engine and plot as they were, because the edits exist in the dialog object alone.
void CSndView::EditWaterfallSettings() {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    CSoundIn::WaterfallAxes& axes = engine->m_WaterfallAxes;
    CWaterfallSettingsDlg dlg(this);
    dlg.m_nXLog = axes.xLog;
    dlg.m_fYMin = axes.yMin;
    dlg.m_fYMax = axes.yMax;
    dlg.m_fXMin = axes.xMin;
    dlg.m_fXMax = axes.xMax;
    if (m_pPlot) {
        const CPlotState& state = m_pPlot->m_state;
        dlg.m_dStart = state.m_startTime;
        dlg.m_dStop = state.m_endTime;
        // A negative end time stands for the full span, which the dialog shows as a separate
        // switch.
        dlg.m_nFullSpan = state.m_endTime < 0.0 ? 1 : 0;
        dlg.m_nYLog = state.m_levelDB;
        dlg.m_nInvert = state.m_reverse;
        dlg.m_nNormalise = m_pPlot->m_normalise;
    }
    // The same dialog object is shown again after a message, so the user corrects the entries
    // instead of typing them anew.
    for (;;) {
        if (dlg.DoModal() != IDOK)
            return;
        const CString problem = ValidateWaterfallSettings(dlg.m_fXMin, dlg.m_fXMax, dlg.m_fYMin, dlg.m_fYMax);
        if (problem.IsEmpty())
            break;
        AfxMessageBox(problem);
    }
    axes.xLog = dlg.m_nXLog;
    axes.yMin = dlg.m_fYMin;
    axes.yMax = dlg.m_fYMax;
    axes.xMin = dlg.m_fXMin;
    axes.xMax = dlg.m_fXMax;
    if (m_pPlot) {
        // Works from the engine's axes, so they had to be stored just before.
        CopyWaterfallAxesToPlot();
        CPlotState& state = m_pPlot->m_state;
        state.m_startTime = dlg.m_dStart;
        state.m_endTime = dlg.m_dStop;
        state.m_levelDB = dlg.m_nYLog;
        state.m_reverse = dlg.m_nInvert;
        m_pPlot->m_normalise = dlg.m_nNormalise;
    }
    if (!m_pWaterfall)
        return;
    // The window is built anew on the new settings and keeps its camera.
    m_pWaterfall->m_axesReady = 0;
    m_nDataVersion = Random32();
    if (m_pPlot)
        m_pPlot->ResetState();
    // Read before the toggling, since the camera values disappear with the old window.
    const WaterfallCamera camera = GetWaterfallCamera();
    // With the impulse switch on, the first call closes the window and the second creates a new
    // one, which leaves the switch as it was. The pause between them blocks the calling thread for
    // 200 ms.
    ToggleImpulse3D();
    Sleep(200);
    ToggleImpulse3D();
    // The new form starts with its own camera, so the saved one is put back last.
    SetWaterfallCamera(camera);
}

void CSndView::OnToggleWaterfall3D() {
    ToggleWaterfall3D();
}

void CSndView::OnToggleImpulse3D() {
    ToggleImpulse3D();
}

// Sets the switch to a definite state instead of flipping it: command 33236 means on, any other
// command routed here means off. Repeating a command therefore does no harm.
void CSndView::OnImpulse3DSwitch(UINT id) {
    if (CSoundIn* engine = GetSoundIn()) {
        engine->m_bImpulse3D = id == 33236 ? 1 : 0;
        ApplyImpulse3D();
    }
}

void CSndView::OnEditWaterfallSettings() {
    EditWaterfallSettings();
}

void CSndView::OnWaterfallScreenshot() {
    if (m_pWaterfall)
        m_pWaterfall->SaveScreenshot(GetAppFolderTree().GetPath(2009), IMAGE_FORMAT_PNG);
}

// A click on the impulse waterfall opens its settings. With any other waterfall it saves a picture
// whose path is built from the current time, so that later clicks give new names.
LRESULT CSndView::OnWaterfallClick(WPARAM wParam, LPARAM lParam) {
    (void)wParam;
    (void)lParam;
    if (m_pPlot && m_pPlot->m_waterfallImpulse) {
        SetFocus();
        EditWaterfallSettings();
    } else if (m_pWaterfall) {
        m_pWaterfall->SaveScreenshot(
            WaterfallScreenshotPath(GetAppFolderTree().GetPath(1004), GetTimeStampNow()), IMAGE_FORMAT_PNG);
    }
    return 0;
}
