// The input mixer's level curve: on a thread of its own the input volume is stepped from 0 to 100 %, the
// stable input level of each step is written to "mixer.cal" and drawn into "mixer.png" of the
// configuration folder.
#include <string>
#include <vector>

#include "common/controls/progress_dlg.h"
#include "common/folder_tree.h"
#include "common/path_helpers.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/win_thread.h"
#include "platform/system/atomic_file.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "platform/system/sync.h"
#include "plot/plot_image.h"
#include "view/answer_sent_messages.h"
#include "view/assistant_progress.h"
#include "view/snd_view.h"
#include "view/view_app_neighbour.h"

namespace {

constexpr int kVolumeSteps = 101;

} // namespace

void CSndView::MeasureMixer() {
    CSoundIn* engine = GetSoundIn();
    CViewAppNeighbour* app = GetViewAppNeighbour();
    auto finish = [this] {
        if (auto* progress = dynamic_cast<CProgressDlg*>(GetOwnedWindow(VIEW_WND_PROGRESS)))
            if (progress->GetSafeHwnd())
                progress->ShowWindow(SW_HIDE);
        m_nMixerState = 2;
    };
    std::vector<float> volume(kVolumeSteps), corrected(kVolumeSteps), raw(kVolumeSteps);
    for (int v = 0; v < kVolumeSteps; ++v) {
        // The view's destruction or a cancel stops the curve between two steps.
        if (m_nMixerState.load() < 0) {
            finish();
            return;
        }
        m_pMixerProgress->SetPosition(v);
        // The input is measured unmuted and without automatic gain.
        if (app)
            app->ApplyMixerSettings(v, 0, 0, -1.0);
        s_pfnCalibrationWait(50);
        const double level = WaitForStableLevel(0, 0.15, 4.0);
        const double offset = engine && engine->m_bCalibrated == 1 ? engine->m_fCalibrationOffset_dB : 0.0;
        volume[v] = static_cast<float>(v);
        raw[v] = static_cast<float>(level);
        corrected[v] = static_cast<float>(level - offset);
    }
    const CString folder = GetAppFolderTree().GetPath(FOLDER_CONFIG);
    std::string table;
    CString line;
    for (int v = 0; v < kVolumeSteps; ++v) {
        line.Format("%i\t%.2f\t %.2f\n", v, corrected[v], raw[v]);
        table += line.GetString();
    }
    const CString calFile = JoinPath(folder, "mixer.cal");
    if (WriteFileAtomically(calFile.GetString(), table, false) != 0)
        AfxMessageBox("Failed to write '" + calFile + "'");
    CPlotImage chart;
    chart.SetCurveXY(volume.data(), corrected.data(), kVolumeSteps);
    chart.SetXLabel("Mixer %");
    chart.SetYLabel("input level [dB]   0dB=Fs");
    chart.AutoScaleX();
    chart.AutoScaleY();
    chart.SavePictureAs(JoinPath(folder, "mixer.png"));
    finish();
}

void CSndView::StopMixerMeasurement() {
    CWinThread* thread = m_pMixerThread;
    if (!thread)
        return;
    int running = 0;
    m_nMixerState.compare_exchange_strong(running, -1);
    // The thread may be inside a message to this thread's windows: answer them until it has ended.
    WaitAnsweringSentMessages([thread] { return WaitForSingleObject(thread->m_hThread, 0) == WAIT_OBJECT_0; });
    delete thread;
    m_pMixerThread = nullptr;
}
