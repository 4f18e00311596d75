// CSndView: the analyser commands of the "Plug-Ins" menu: reverberation plots, musical notes, time
// correlation, demodulator, wow and flutter, noise generator, the measurement export and the DIN 15905
// folder report and export.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "audio/device_name.h"
#include "audio/input_device.h"
#include "common/controls/measurement_folders.h"
#include "common/folder_tree.h"
#include "dialogs/demodulator_dlg.h"
#include "dialogs/export_measurement_data_dlg.h"
#include "dialogs/wow_flutter_dlg.h"
#include "dialogs/wow_flutter_results_dlg.h"
#include "engine/engine_channel_analyser.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "generator/sig_gen_settings.h"
#include "platform/framework/cmd_ui.h"
#include "platform/system/message_box.h"
#include "plot/plot_engine.h"
#include "settings/axis_prop.h"
#include "settings/view_settings.h"
#include "texts/lang_string.h"
#include "view/band_meter_record.h"
#include "view/engine_input_lock.h"
#include "view/snd_view.h"
#include "view/view_app_neighbour.h"
#include "view/view_logger_neighbour.h"

// Menu handlers and their update handlers that turn a command into changes on the view's engine,
// its plot or a neighbour object, plus the routines that write the current measurement to a text
// file. Handlers that change how the engine measures stop it first, set their fields and start it
// again, while the two demodulator dialogs write their fields under the input lock. The export
// runs from OnExportData through ExportMeasurementData, which picks spectrum rows or a band record
// by the bar graph setting. The two statics below outlive a single command and are shared by all
// views.
int CSndView::s_bExportHeader = 0;
int CSndView::s_bNoiseMute = 0;

namespace {

// The demodulator's and the wow-and-flutter meter's bandwidth table, built by a first filter run when
// it is still empty.
void EnsureBandwidthTable(CFMDemodulator& d) {
    if (d.m_lowpassI.m_cutoffs)
        return;
    // Running two zero samples through the filter makes it build its cutoff table, which the
    // dialogs need for their bandwidth list before the demodulator has ever been used.
    float two[2] = {0.0f, 0.0f};
    d.m_lowpassI.process(two, 2);
}

} // namespace

// --- reverberation plots

void CSndView::OnReverbPlot(UINT id) {
    CSoundIn* engine = GetSoundIn();
    if (!engine || !m_pSettings)
        return;
    const int kind = id == 32892 ? 3 : id == 32890 ? 1 : 0;
    // A reference, so every assignment below writes straight into the view settings.
    int& plot = m_pSettings->roomBandPlot;
    OnStop();
    if (kind != 0) {
        // Choosing another kind clears the flag first, so the toggle that follows switches on.
        // With kind 3 shown, command 32890 gives kind 1, the flag goes to 0 and then to 1; the
        // same command again takes it from 1 to 0 and the plot goes off.
        if (m_nReverbPlotKind != kind)
            plot = 0;
        plot = plot ? 0 : 1;
        if (!plot) {
            m_nReverbPlotKind = 0;
        } else {
            engine->m_bSweep = 1;
            engine->m_nSweepSubMode = 2;
            m_nReverbPlotKind = kind;
            engine->m_nBandMode = kind;
            engine->SetBandCenterFrequencies();
        }
    } else {
        // Kind 0 can't be told from "no kind" in m_nReverbPlotKind, so only a kind above 0 counts
        // as another plot being replaced here.
        if (m_nReverbPlotKind > 0)
            plot = 0;
        plot = plot ? 0 : 1;
        engine->m_bSweep = 1;
        engine->m_nSweepSubMode = 2;
        m_nReverbPlotKind = 0;
        if (plot)
            engine->m_nBandMode = 0;
    }
    // The engine is started again whether the plot was switched on or off.
    OnStart();
    SndViewUpdate();
}

void CSndView::OnUpdateReverbPlot(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_pSettings && m_pSettings->roomBandPlot ? 1 : 0);
}

// --- musical notes, time correlation

void CSndView::OnMusicalNotes() {
    if (!m_pPlot)
        return;
    // The flag belongs to the plot's readout and the engine plays no part, so a repaint is enough
    // and the measurement goes on.
    m_pPlot->m_readout.m_noteOn = m_pPlot->m_readout.m_noteOn ? 0 : 1;
    Invalidate(FALSE);
}

void CSndView::OnUpdateMusicalNotes(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_pPlot && m_pPlot->m_readout.m_noteOn ? 1 : 0);
}

void CSndView::OnTimeCorrelation() {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    OnStop();
    // The reset comes before the correlation fields are set, so the values below are the ones the
    // restart finds.
    ResetViewMode();
    engine->m_bCorrelation = 1;
    engine->m_bFFTSwitch = 0;
    engine->m_nWindowType = 0;
    engine->m_nWeightType = 0;
    OnStart();
    SndViewUpdate();
}

// --- demodulator, wow and flutter

void CSndView::OnDemodulator() {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    // Record 1 serves the demodulator and record 0 the wow and flutter meter, so the two dialogs
    // keep separate settings.
    CFMDemodulator& d = engine->m_FMDemodulator[1];
    EnsureBandwidthTable(d);
    CDemodulatorDlg dlg(this);
    // The dialog works on copies. Cancel therefore leaves the enable, frequency, filter and output
    // fields as they were.
    dlg.m_nActive = d.m_enable;
    dlg.m_dCentreFrequency = d.m_f0;
    dlg.m_nBandwidthCount = d.m_lowpassI.m_cutoffs ? d.m_lowpassI.m_cutoffCount : 0;
    dlg.m_pBandwidths = d.m_lowpassI.m_cutoffs;
    dlg.m_nBandwidthIndex = d.m_lowpassIndex;
    dlg.m_strFilterOrder.Format("%i", d.m_lowpassOrder);
    dlg.m_nModulation = d.m_fmOutput ? 1 : 0;
    if (dlg.DoModal() != IDOK)
        return;
    // The lock is taken only after the dialog has closed, so an open dialog doesn't hold up the
    // input.
    CEngineInputLock lock(*engine);
    d.m_enable = dlg.m_nActive;
    d.m_f0 = dlg.m_dCentreFrequency;
    d.m_lowpassIndex = dlg.m_nBandwidthIndex;
    d.m_lowpassOrder = std::atoi(dlg.m_strFilterOrder.GetString());
    d.m_fmOutput = dlg.m_nModulation == 1 ? 1 : 0;
    // FM and AM output exclude each other: modulation 1 gives FM 1 and AM 0, and any other choice
    // gives FM 0 and AM 1.
    d.m_amOutput = d.m_fmOutput ? 0 : 1;
    // The update follows the last field and still runs under the lock, so the demodulator isn't
    // worked with half of the new values.
    d.update();
}

// Takes the same path as OnDemodulator, with copies into the dialog and back under the input lock
// on OK, then shows or hides the results window to match the new enable state.
void CSndView::OnWowFlutter() {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    CFMDemodulator& d = engine->m_FMDemodulator[0];
    EnsureBandwidthTable(d);
    CWowFlutterDlg dlg(this);
    dlg.m_nActive = d.m_enable;
    dlg.m_dCentreFrequency = d.m_f0;
    dlg.m_nBandwidthCount = d.m_lowpassI.m_cutoffs ? d.m_lowpassI.m_cutoffCount : 0;
    dlg.m_pBandwidths = d.m_lowpassI.m_cutoffs;
    dlg.m_nBandwidthIndex = d.m_lowpassIndex;
    dlg.m_strFilterOrder.Format("%i", d.m_lowpassOrder);
    dlg.m_nWeighting = d.m_weighted;
    dlg.m_dMeanTime = d.m_T1;
    dlg.m_dPeakTime = d.m_peakInterval;
    dlg.m_dRmsTime = d.m_T2;
    dlg.m_nPlotAbsolute = d.m_absoluteOutput;
    if (dlg.DoModal() != IDOK)
        return;
    {
        // The inner block ends the lock before the results window is touched, so no window call is
        // made while the input is held.
        CEngineInputLock lock(*engine);
        d.m_enable = dlg.m_nActive;
        d.m_f0 = dlg.m_dCentreFrequency;
        d.m_lowpassIndex = dlg.m_nBandwidthIndex;
        d.m_lowpassOrder = std::atoi(dlg.m_strFilterOrder.GetString());
        d.m_weighted = dlg.m_nWeighting;
        d.m_T1 = dlg.m_dMeanTime;
        d.m_peakInterval = dlg.m_dPeakTime;
        d.m_T2 = dlg.m_dRmsTime;
        d.m_absoluteOutput = dlg.m_nPlotAbsolute;
        d.update();
    }
    if (CWnd* results = m_pOwned[VIEW_WND_WOW_FLUTTER])
        if (results->GetSafeHwnd())
            results->ShowWindow(d.m_enable ? SW_SHOW : SW_HIDE);
}

void CSndView::OnUpdateWowFlutter(CCmdUI* pCmdUI) {
    CSoundIn* engine = GetSoundIn();
    pCmdUI->SetCheck(engine && engine->m_FMDemodulator[0].m_enable ? 1 : 0);
}

// --- configuration of the input plug-in

void CSndView::OnConfigureInputDriver() {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    // The rate is kept because the plug-in's dialog may change it; it is compared after the input
    // has been opened again.
    const unsigned rate = engine->m_nSampleRate;
    engine->m_bDisplayUpdate = 0;
    OnStop();
    // The input is closed while the plug-in's dialog is up and opened again only after the
    // front-end settings and the file have been passed on, so Open sees the new configuration.
    engine->Close();
    engine->m_InputDLL.configDLG(GetSafeHwnd());
    const int type = engine->m_InputDevice.deviceType;
    if (type == device_type::kPicoScope || type == device_type::kDT9837A)
        if (CViewAppNeighbour* app = GetViewAppNeighbour())
            app->ApplyFrontEndSettings(type);
    engine->PassFileToInputDLL();
    engine->Open();
    SndViewUpdate();
    // SendMessage returns only when the zoom reset has been handled, so the reset is complete
    // before OnStart. With an unchanged rate the user's zoom stays.
    if (engine->m_nSampleRate != rate)
        SendMessage(WM_COMMAND, 33032); // reset the zoom
    OnStart();
}

// Sets both the state and the text of the menu item. Outside simple operation the enable state
// isn't touched here, and without a Data Translation front-end the item keeps its own text.
void CSndView::OnUpdateConfigureInputDriver(CCmdUI* pCmdUI) {
    CSoundIn* engine = GetSoundIn();
    const bool frontEnd = engine && CInputDevice::isDTdevice(engine->m_InputDevice);
    // In simple operation only a Data Translation front-end is configured, and only as a service item.
    if (IsSimpleOperation())
        pCmdUI->Enable(frontEnd && GetViewAppNeighbour()->GetServiceMenuFlag() ? TRUE : FALSE);
    if (!frontEnd)
        return;
    const char* prefix = GetDefaultLanguageCode() == 1 ? "Einstellungen für externes Interface "
                                                       : "Settings for external Interface ";
    pCmdUI->SetText(CString(prefix) + engine->m_InputDevice.m_name);
}

// --- noise generator

void CSndView::OnNoiseGenerator() {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    if (engine->m_nCaptureMode == INPUT_COPYDATA) {
        // The input comes over the LAN: the application drives the peer's generator.
        if (CViewAppNeighbour* app = GetViewAppNeighbour())
            app->ToggleLANNoiseGenerator();
        // The local mute state isn't touched on this path, so the next local toggle carries on
        // from where it was.
        return;
    }
    CSigGen_settings settings;
    settings.m_flag = 0x406; // mode command 6 with the panel update
    settings.m_mode = 6;
    if (engine->CheckSigGen(1))
        engine->SendSigGenSettings(settings);
    // The static holds the mute value for the next call, not the present state. It starts at 0, so
    // the first call unmutes and stores 1, and the second call mutes and stores 0.
    RC_setMute(s_bNoiseMute);
    s_bNoiseMute = s_bNoiseMute ? 0 : 1;
}

// --- export data

bool CSndView::FillBandExportRecord(CBandMeterRecord& record) const {
    CSoundIn* engine = GetSoundIn();
    if (!engine || !m_pPlot)
        return false;
    const int bands = engine->GetNumberOfBands(0);
    if (bands <= 0)
        return false;
    // The channel count is held between 1 and kChannels, which keeps the analyser index below in
    // range: a plot with 0 channels still gives a record of one.
    record.Resize(bands,
                  std::max(1, std::min(m_pPlot->m_channelCount, static_cast<int>(CSoundIn::kChannels))));
    const double inband = m_pPlot->m_levelWeighted[0];
    // The level is a linear amplitude, so 0.1 becomes -20 dB. Zero has no logarithm and is written
    // as -200 dB.
    record.inbandLevel = inband > 0.0 ? 20.0 * std::log10(inband) : -200.0;
    for (int b = 0; b < record.bandCount; ++b)
        record.centres[static_cast<size_t>(b)] = engine->GetBandCenter(0, b);
    // A band without a meter keeps the empty mark and is left out of the rows.
    for (int c = 0; c < record.channelCount; ++c)
        if (CEngineChannelAnalyser* analyser = engine->m_pAnalyser[c])
            for (int b = 0; b < record.bandCount; ++b)
                if (analyser->hasBandMeter(b))
                    record.Level(c, b) = analyser->getBandMeterValue(b, m_pPlot->m_timeWeighting);
    return true;
}

// Returns true only if the file was opened, written and closed without an error. A bar graph
// setting of 0 exports the curves, any other value one row of band levels.
bool CSndView::ExportMeasurementData(const CString& path, bool header) {
    CSoundIn* engine = GetSoundIn();
    if (!engine || !m_pPlot || !m_pSettings)
        return false;
    FILE* file = std::fopen(path.GetString(), "w");
    if (!file)
        return false;
    if (header) {
        WriteLogHeader(file);
        std::fprintf(file, "\n");
    }
    if (m_pSettings->barGraph == 0) {
        const int points = m_pPlot->GetPointCount();
        const float* first = m_pPlot->GetCurveData(0);
        const float* second = m_pPlot->GetCurveCount() > 1 ? m_pPlot->GetCurveData(1) : nullptr;
        // The points cover half the sample rate: 48000 Hz with 2048 points gives 48000 / 2048 / 2
        // = 11.72 Hz per row. No points gives a step of 0 instead of a division by zero.
        double step = points > 0 ? static_cast<double>(engine->m_nSampleRate) / points / 2.0 : 0.0;
        // On the oscilloscope the row spacing comes from the plot's x factor instead, and a factor
        // of 0 is kept out of the division.
        if (GetViewMode() == MODE_SCOPE && m_pPlot->m_data.m_xFactor != 0.0)
            step = 1.0 / m_pPlot->m_data.m_xFactor;
        WriteSpectrumRows(file, first, second, points, step, CurrentAxis().dbY != 0);
    } else {
        CBandMeterRecord record;
        if (FillBandExportRecord(record)) {
            WriteBandHeader(file, record);
            WriteBandLevelRow(file, record);
        }
    }
    // The error flag has to be read before fclose ends the stream. Because fclose stands first in
    // the return expression, the file is closed even after a failed write, and a failure to flush
    // the last data also counts.
    const bool written = std::ferror(file) == 0;
    return std::fclose(file) == 0 && written;
}

void CSndView::OnExportData() {
    CExportMeasurementDataDlg dlg(this);
    dlg.m_strFileName = "export.txt";
    dlg.m_bIncludeHeader = s_bExportHeader;
    if (dlg.DoModal() != IDOK)
        return;
    // The header choice is kept only after OK and is offered again the next time the dialog opens.
    s_bExportHeader = dlg.m_bIncludeHeader;
    if (!ExportMeasurementData(dlg.m_strFileName, s_bExportHeader != 0))
        AfxMessageBox(CString("Can't write file ") + dlg.m_strFileName);
}

// --- DIN 15905

void CSndView::OnDIN15905(UINT id) {
    CViewLoggerNeighbour* logger = GetViewLoggerNeighbour();
    if (!logger || !logger->HasDIN15905Reports())
        return;
    // An empty folder means there is nowhere to write, and the command then ends before the logger
    // is stopped.
    const CString folder = BrowseForFolderSimple("DIN15905 Messergebnisse", GetAppFolderTree().GetPath(1005));
    if (folder.IsEmpty())
        return;
    SendMessage(WM_COMMAND, 33076); // the RTA logger stops first
    if (id == 33102)
        logger->WriteDIN15905Report(folder);
    else
        logger->ExportDIN15905Levels(folder);
}

// Uses the same condition as the command itself, so the item is enabled just when OnDIN15905 would
// go on to ask for a folder.
void CSndView::OnUpdateDIN15905(CCmdUI* pCmdUI) {
    CViewLoggerNeighbour* logger = GetViewLoggerNeighbour();
    pCmdUI->Enable(logger && logger->HasDIN15905Reports());
}
