// CSndView: the overlay commands of the view's menus, tool bar and context menu, the overlay message
// other parts send, and the overlay remote commands.
#include <vector>

#include "common/clipboard_text.h"
#include "common/curve_operations.h"
#include "common/decimal_comma.h"
#include "dialogs/config_overlays_dlg.h"
#include "dialogs/entry/dynamic_overlays_dlg.h"
#include "dialogs/load_overlay_dlg.h"
#include "dialogs/save_overlay_dlg.h"
#include "dialogs/select_overlay_dlg.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/cmd_ui.h"
#include "platform/framework/file_dialog.h"
#include "platform/system/message_box.h"
#include "plot/plot_engine.h"
#include "production/production_test_settings.h"
#include "settings/report_curve_record.h"
#include "settings/view_settings.h"
#include "texts/lang_string.h"
#include "view/snd_view.h"

namespace {

constexpr char kTextFileFilter[] = "All text files (*.*) | *.*||";
// Button ids count up from these bases, and the handlers subtract them to get a zero-based index:
// 33009 is overlay slot 2.
constexpr UINT kOverlayButtonFirst = 33007;
constexpr UINT kChannelButtonFirst = 32962;

} // namespace

// Fills the dialog with the curves and operations, then passes the choice to SetAsOverlay. The
// dialog counts overlays from 1, the slots count from 0.
void CSndView::OnSetAsOverlay() {
    if (!m_pSettings)
        return;
    CSelectOverlayDlg dlg(this);
    // Two places are kept free for the weighting entries that a frequency axis adds to the second
    // list.
    const int curves = std::min(GetCurveCount(), static_cast<int>(CSelectOverlayDlg::MAX_NAMES) - 2);
    for (int i = 0; i < curves; ++i)
        dlg.m_strFirstNames[i] = dlg.m_strSecondNames[i] = GetCurveName(i);
    dlg.m_nFirstCount = dlg.m_nSecondCount = curves;
    const bool frequency = IsFrequencyXAxis() != 0;
    if (frequency) {
        dlg.m_strSecondNames[dlg.m_nSecondCount++] = "A-weight";
        dlg.m_strSecondNames[dlg.m_nSecondCount++] = "C-weight";
    }
    char name[256];
    for (int code = 0; code < CURVE_OP_COUNT; ++code) {
        GetCurveOperationName(static_cast<unsigned>(code), name);
        dlg.m_strOperationNames[code] = name;
    }
    dlg.m_nOperationCount = CURVE_OP_COUNT;
    dlg.m_nOverlay = 1;
    dlg.m_nFirstCurve = 0;
    dlg.m_nSecondCurve = 0;
    dlg.m_nOperation = CURVE_OP_NONE;
    dlg.m_bUseConstant = 0;
    dlg.m_dConstant = 0.0;
    if (dlg.DoModal() != IDOK)
        return;
    int second = dlg.m_nSecondCurve;
    // Entries behind the real curves are the weightings. With 3 curves, entry 3 becomes
    // kCurveAWeighting and entry 4 the number after it.
    if (frequency && second >= curves)
        second = kCurveAWeighting + (second - curves);
    SetAsOverlay(dlg.m_nOverlay - 1, dlg.m_nFirstCurve, second, dlg.m_nOperation, dlg.m_bUseConstant,
                 dlg.m_dConstant);
}

void CSndView::OnConfigOverlays() {
    if (!m_pSettings)
        return;
    CConfigOverlaysDlg dlg(this);
    dlg.m_pSettings = m_pSettings;
    dlg.DoModal();
    // Runs whether the dialog ends with OK or not, because the dialog was given the live settings
    // and not a copy.
    ApplyOverlaySettings();
}

// Asks for the file first and for slot and format second. Cancelling either dialog loads nothing.
void CSndView::OnLoadOverlayFile() {
    CFileDialog files(TRUE, ".*", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kTextFileFilter, this);
    if (files.DoModal() != IDOK)
        return;
    CLoadOverlayDlg dlg(this);
    dlg.m_nOverlay = 1;
    dlg.m_nFormat = 0;
    if (dlg.DoModal() != IDOK)
        return;
    LoadOverlayTextFile(files.GetPathName(), dlg.m_nOverlay - 1, dlg.m_nFormat, 0);
}

void CSndView::OnSaveOverlayFile() {
    CFileDialog files(FALSE, "txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kTextFileFilter, this);
    if (files.DoModal() != IDOK)
        return;
    CSaveOverlayDlg dlg(this);
    dlg.m_nOverlay = 1;
    dlg.m_nFormat = 0;
    if (dlg.DoModal() != IDOK)
        return;
    // The file writer reports a file it cannot create itself.
    if (SaveOverlayTextFile(files.GetPathName(), dlg.m_nOverlay - 1, dlg.m_nFormat) == 0) {
        CString message;
        // GetString is needed because Format takes variable arguments, which must be plain
        // character pointers. The temporary string lives until the call is done.
        message.Format(GetLangString(1000393), GetLangString(1000336).GetString());
        AfxMessageBox(message);
    }
}

void CSndView::OnDynamicOverlay() {
    if (!m_pSettings)
        return;
    CDynamicOverlaysDlg dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    // Overlay and channel are both counted from 1 in the dialog, so entry 1 of each is stored as
    // 0. The range check keeps an unusable overlay number from reaching the array.
    const int slot = dlg.m_nOverlay - 1;
    if (slot < 0 || slot >= kOverlays)
        return;
    DynamicOverlay& dyn = m_pSettings->dynamicOverlays[slot];
    dyn.enabled = dlg.m_bEnable;
    dyn.channel = dlg.m_nChannel - 1;
    dyn.frequency = dlg.m_dFrequency;
    dyn.offsetDb = dlg.m_dOffset;
    SyncPlotCurveStyles();
}

void CSndView::OnAutoLoadLimits() {
    static const int kLimits[2][2] = {{4, 0}, {5, 1}};
    CSoundIn* engine = GetSoundIn();
    // The two limits are independent: a failure shows its own message and the loop goes on. The
    // first number of a pair also selects the path named in that message; without an engine the
    // path is empty.
    for (const auto& limit : kLimits)
        if (LoadLimitOverlay(limit[0], limit[1]) < 1) {
            CString message;
            message.Format("Failed to load %s",
                           (engine ? engine->m_ProductionTest_settings.GetLimitFilePath(limit[0]) : CString())
                               .GetString());
            AfxMessageBox(message);
        }
}

void CSndView::OnCopyAllOverlays() {
    CString text = GetAllOverlaysText();
    // The text is changed in place, so this has to come before it goes to the clipboard.
    ApplyDecimalComma(text);
    SetClipboardText(text);
}

void CSndView::OnOverlayShowHide(UINT id) {
    // An id below the base wraps around in the unsigned subtraction and turns negative in the
    // cast, so the slot < 0 test rejects it. One below gives -1.
    const int slot = static_cast<int>(id - kOverlayMenuFirst);
    if (!m_pSettings || slot < 0 || slot >= kOverlays || !m_pOverlayPlot[slot])
        return;
    COverlay_settings& o = m_pSettings->overlays[slot];
    // Only the flag changes; the stored curve stays and can be shown again. A slot without a curve
    // was turned away above.
    o.visible = o.visible ? 0 : 1;
    SyncPlotCurveStyles();
}

namespace {

// The check mark of an item whose id minus first is an overlay slot: set while the slot is in use.
void CheckOverlayInUse(const CViewSettings* settings, CCmdUI* pCmdUI, UINT first) {
    const int slot = static_cast<int>(pCmdUI->m_nID - first);
    if (settings && slot >= 0 && slot < CSndView::kOverlays)
        pCmdUI->SetCheck(settings->overlays[slot].visible ? 1 : 0);
}

} // namespace

void CSndView::OnUpdateOverlayShowHide(CCmdUI* pCmdUI) {
    CheckOverlayInUse(m_pSettings, pCmdUI, kOverlayMenuFirst);
}

// Unlike the menu command, this works on an empty slot as well. A visible overlay is hidden; in
// any other case the slot is filled anew from curve 0 without an operation, so an overlay that was
// hidden does not come back with its old curve.
void CSndView::OnOverlayButton(UINT id) {
    const int slot = static_cast<int>(id - kOverlayButtonFirst);
    if (!m_pSettings || slot < 0 || slot >= kOverlays)
        return;
    COverlay_settings& o = m_pSettings->overlays[slot];
    if (m_pOverlayPlot[slot] && o.visible) {
        o.visible = 0;
    } else {
        if (m_pOverlayPlot[slot])
            o.visible = 1;
        SetAsOverlay(slot, 0, 0, CURVE_OP_NONE, 0, 0.0);
        o.visible = 1;
    }
    SndViewUpdate();
}

void CSndView::OnUpdateOverlayButton(CCmdUI* pCmdUI) {
    CheckOverlayInUse(m_pSettings, pCmdUI, kOverlayButtonFirst);
}

void CSndView::OnChannelButton(UINT id) {
    const int channel = static_cast<int>(id - kChannelButtonFirst);
    // There are buttons for channels 0 and 1 only, although the settings may hold more.
    if (!m_pSettings || channel < 0 || channel > 1)
        return;
    Cchannel_settings& c = m_pSettings->channels.get(channel);
    c.active = c.active ? 0 : 1;
    SndViewUpdate();
}

void CSndView::OnUpdateChannelButton(CCmdUI* pCmdUI) {
    const int channel = static_cast<int>(pCmdUI->m_nID - kChannelButtonFirst);
    if (m_pSettings && channel >= 0 && channel <= 1)
        pCmdUI->SetCheck(m_pSettings->channels.get(channel).active ? 1 : 0);
}

// Stores a curve sent by another part as an overlay. wParam carries a pointer to the sender's
// record, which must stay valid until this call returns. A record without y values or with a slot
// out of range is ignored.
LRESULT CSndView::OnOverlayMessage(WPARAM wParam, LPARAM) {
    const auto* record = reinterpret_cast<const CReportCurveRecord*>(wParam);
    if (!record)
        return 0;
    // The record's int word is the slot and its first value the x start.
    const int slot = record->m_word;
    const Ccurve_data& c = record->points;
    if (slot < 0 || slot >= kOverlays || c.count < 1 || !c.yValues)
        return 0;
    std::vector<float> built;
    const float* x = c.xValues;
    // Without x values the axis is built from start and step: start 10 and step 0.5 give 10, 10.5,
    // 11 and so on. The vector is declared outside this block so that x still points to live data
    // in StoreOverlay.
    if (!x) {
        built.resize(static_cast<size_t>(c.count));
        for (int i = 0; i < c.count; ++i)
            built[static_cast<size_t>(i)] = static_cast<float>(i * c.step + record->m_values[0]);
        x = built.data();
    }
    StoreOverlay(slot, c.count, x, c.yValues, 1, record);
    // Asked after storing, since the overlay may only now have become a curve of the plot. If it
    // has no curve index, the name goes straight into the settings.
    const int curve = GetCurveIndexOfOverlay(slot);
    if (curve >= 0)
        SetCurveName(curve, record->name);
    else if (m_pSettings)
        m_pSettings->overlays[slot].name = record->name;
    UpdateOverlayPlot(slot);
    return 0;
}

// True means that the command number belongs to this group, not that an overlay was made: a slot
// out of range still returns true. False tells the caller that the number is not handled here.
bool CSndView::RemoteOverlayCommand(const CRemoteCommand& command) {
    switch (command.m_nCommand) {
    case 100002:
        DeleteAllOverlays();
        return true;
    case 100003: {
        // The first argument is the slot, counted from 0 unlike in the dialogs, and the second is
        // the curve to store.
        const int slot = command.IntArg(0);
        if (slot >= 0 && slot < kOverlays) {
            SetAsOverlay(slot, command.IntArg(1), 0, CURVE_OP_NONE, 0, 0.0);
            SndViewUpdate();
        }
        return true;
    }
    case 100013: {
        // The overlay count serves as the next slot, so with 2 overlays the curve goes to slot 2.
        // When the count has reached kOverlays, nothing is stored.
        const int slot = GetOverlayCount();
        if (slot < kOverlays) {
            SetAsOverlay(slot, 0, 0, CURVE_OP_NONE, 0, 0.0);
            SndViewUpdate();
        }
        return true;
    }
    default:
        return false;
    }
}
