// Loading a saved long-term level measurement: the two load commands ask for the measurement and open
// it in a new measurement window, which then loads every channel's file and sets its views up.
#include <cmath>

#include "common/controls/file_choosers.h"
#include "common/controls/measurement_folders.h"
#include "common/controls/room_manager_record.h"
#include "common/folder_tree.h"
#include "common/path_helpers.h"
#include "engine/engine_channel_analyser.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/system/clock.h"
#include "platform/system/message_box.h"
#include "remote/remote_command.h"
#include "room/wizard_level_settings.h"
#include "settings/view_settings.h"
#include "texts/lang_string.h"
#include "view/measurement_views.h"
#include "view/snd_view.h"
#include "view/view_app_neighbour.h"
#include "view/view_logger_neighbour.h"

namespace {

// Before a load: when channel 0's logger runs (not asked in a slave instance) the user may save
// first; true when the load ends here.
bool SaveFirstInsteadOfLoad(CSndView& view) {
    CViewLoggerNeighbour* logger = GetViewLoggerNeighbour();
    if (CSndView::IsSlaveInstance() || !logger || !logger->IsLoggerRunning())
        return false;
    if (AfxMessageBox(GetLangString(1000668), MB_YESNO) != IDYES)
        return false;
    if (!logger->IsLongtermMeasurement(0))
        view.PostMessage(WM_COMMAND, 33073, 0);
    return true;
}

// The quantity codes of the band levels that bound the y range of a spectrum view: the LEQ and the
// maximum.
constexpr int kQuantityLeq = 5;
constexpr int kQuantityMax = 12;

} // namespace

void CSndView::OnLoadSPLMeasurement() {
    if (SaveFirstInsteadOfLoad(*this))
        return;
    StopSPLLongterm(1);
    Sleep(0);
    CWizardLevel_settings& wizard = GetLevelWizardSettings();
    CRoomManagerRecord* record = &wizard;
    CString path = SelectExistingMeasurement(GetLangString(1000018), GetAppFolderTree().GetPath(FOLDER_LEVEL),
                                             wizard.m_strMeasurementName, record);
    if (path.IsEmpty())
        return;
    wizard.m_strMeasurementName = GetFileNameOfPath(path);
    wizard.m_nWizardKind = 256;
    path = JoinPath(path, wizard.GetMeasurementFileName(path));
    openInNewWindow(path);
}

void CSndView::OnLoadSPLFile() {
    if (SaveFirstInsteadOfLoad(*this))
        return;
    StopSPLLongterm(1);
    Sleep(0);
    const CString path = AskOpenSplFileName(GetAppFolderTree().GetPath(FOLDER_SPL_LONGTERM));
    if (!path.IsEmpty())
        openInNewWindow(path);
}

void CSndView::OnLoadSPLIntoWindow() {
    StopSPLLongterm(1);
    Sleep(0);
    if (CSoundIn* engine = GetSoundIn())
        engine->Close();
    CViewAppNeighbour* app = GetViewAppNeighbour();
    const CString path = app ? app->GetNewWindowPath() : CString();
    if (path.IsEmpty())
        return;
    LoadSPLChannelFiles(path);
}

int CSndView::LoadSPLChannelFiles(const CString& path) {
    CViewLoggerNeighbour* logger = GetViewLoggerNeighbour();
    CSoundIn* engine = GetSoundIn();
    if (!logger || !engine)
        return 0;
    // The other channels' files have the same name in the channel folders beside the first one.
    CRoomManagerRecord files;
    files.m_strMeasurementList = GetFileNameOfPath(path);
    const CString folder = GetFolderOfPath(path);
    int n = files.CountChannelFiles(folder);
    if (n > CSoundIn::kChannels)
        n = CSoundIn::kChannels;
    for (int i = 0; i < n; ++i) {
        const CString file =
            i == 0 ? path
                   : JoinPath(folder + CRoomManagerRecord::GetChannelPathPart(i), files.m_strMeasurementList);
        const int result = logger->LoadChannelFile(i, file);
        if (result < 0) {
            CString text;
            text.Format("Failed to load SPL file '%s' code %i", file.GetString(), result);
            AfxMessageBox(text);
            return i;
        }
    }
    engine->m_nSPLChannels = n;
    RemoveParamViewsOfAllViews();
    ForEachMeasurementView(GetDocument(), [&](CSndView* v) { v->ShowLoadedSPLChannels(n); });
    return n;
}

void CSndView::ShowLoadedSPLChannels(int n) {
    CViewLoggerNeighbour* logger = GetViewLoggerNeighbour();
    CSoundIn* engine = GetSoundIn();
    if (!logger || !engine || !m_pSettings)
        return;
    CViewSettings& s = *m_pSettings;
    if (!IsFrequencyXAxis()) {
        s.m_longTermValue = -1.0;
        s.longTermSelect1 = 8193;
        s.longTermSelect2 = logger->GetWidebandConfigCount(0) == 1 ? 0 : 1;
        const int band = logger->FindNearestBand(0, s.m_longTermValue);
        for (int i = 0; i < n; ++i) {
            logger->FillViewerCurve(i, s.longTermSelect1, s.longTermSelect2, band);
            s.channels.get(i).active = 1;
        }
        BindPlotData();
        CRemoteCommand viewer;
        viewer.m_nCommand = 20016;
        viewer.SetFloatArg(0, static_cast<float>(MODE_SPL_VIEWER));
        RC_postCMD(&viewer);
        Sleep(500);
        PostMessage(WM_COMMAND, 33044, 0);
        return;
    }
    double low = 0.0, high = 0.0;
    if (logger->GetBandFrequencyRange(0, &low, &high))
        RC_setXRange(low, high);
    Sleep(500);
    double yMin = 0.0, yMax = 0.0;
    calcYAutoscale(&yMin, &yMax);
    double smallest = 1e99, largest = -1e99;
    for (int i = 0; i < n; ++i) {
        CEngineChannelAnalyser* a = engine->m_pAnalyser[i];
        const int bands = a ? a->getNumberOfBands() : 0;
        for (int b = 0; b < bands && b < CEngineChannelAnalyser::kMaxBands; ++b) {
            if (!a->hasBandMeter(b))
                continue;
            for (int quantity : {kQuantityLeq, kQuantityMax}) {
                const double value = a->getBandMeterValue(b, quantity);
                if (!std::isfinite(value))
                    continue;
                smallest = std::fmin(smallest, value);
                largest = std::fmax(largest, value);
            }
        }
        s.channels.get(i).active = 1;
    }
    // Without a positive band level the levels give no range; the autoscale's range stands in.
    if (smallest > 0.0 && largest >= smallest)
        RC_setYRange(20.0 * std::log10(smallest) - 5.0, 20.0 * std::log10(largest) + 5.0);
    else
        RC_setYRange(yMin, yMax);
}
