/*
 * Creates the application's own kinds of owned window and passes later requests on to them.
 * CreateOwnedWindow builds the stress, piano and station windows and leaves other kinds to the
 * base class. The later calls receive a plain CWnd and use dynamic_cast to find the right type, so
 * a null or different window is ignored. Stress windows share the m_pipes block with this object,
 * which lets the sources be replaced or cleared while those windows are still open.
 */
#include "app/app_windows_neighbour.h"

#include "app/channel_analyser_set.h"
#include "app/controls/piano_dlg.h"
#include "app/generator_matrix_install.h"
#include "logging/terzanalyzer.h"
#include "noise_reports/station_dialog_templates.h"
#include "noise_reports/station_server_dlg.h"
#include "noise_reports/view_ta_laerm.h"
#include "platform/framework/main_window.h"
#include "view/snd_view.h"

CAppWindowsNeighbour::~CAppWindowsNeighbour() {
    // Empties the shared block rather than only releasing it: an open stress window still holds
    // the block and from now on gets null from both sources.
    SetPipeSources(nullptr, nullptr);
}

void CAppWindowsNeighbour::SetPipeSources(CServerStressOptionsDlg::ServerSource server,
                                          CServerStressOptionsDlg::ClientSource client) {
    // The contents are replaced, not the block itself, so windows created earlier see the new
    // sources at their next query.
    m_pipes->server = std::move(server);
    m_pipes->client = std::move(client);
}

CWnd* CAppWindowsNeighbour::CreateOwnedWindow(ViewOwnedWindow kind, CSndView* view) {
    if (kind == VIEW_WND_SERVER_STRESS) {
        std::shared_ptr<PipeSources> pipes = m_pipes;
        // The lambdas hold their own shared reference and never this object, so they stay valid
        // after it is destroyed. Each call tests the source first, as it may be empty.
        auto* stress =
            new CServerStressOptionsDlg([pipes]() { return pipes->server ? pipes->server() : nullptr; },
                                        [pipes]() { return pipes->client ? pipes->client() : nullptr; });
        // Until creation succeeds the object belongs to this function, so the failure path must
        // delete it.
        if (!stress->Create(nullptr)) {
            delete stress;
            return nullptr;
        }
        stress->ShowWindow(SW_HIDE);
        return stress;
    }
    if (kind == VIEW_WND_PIANO) {
        auto* piano = new CPianoDlg(nullptr);
        piano->m_pTarget = view;
        piano->m_noteMessage = 0;
        if (!piano->Create(IDD_PIANO_KEYBOARD, nullptr)) {
            delete piano;
            return nullptr;
        }
        piano->ShowWindow(SW_HIDE);
        return piano;
    }
    if (kind != VIEW_WND_SIGNAL_STATISTICS)
        return CViewWindowsNeighbour::CreateOwnedWindow(kind, view);
    auto* window = new CViewTA_Laerm(nullptr);
    // Settings, band file name and analysers are all set before Create, so they are in place when
    // the window comes up.
    window->SetSettings(m_settings);
    // An autolog name of "night" gives "night_RTA".
    window->m_bandFileName = m_settings.m_autologFileName + "_RTA";
    // m_analysers refers to the application's own pointer, so a set made after this object is
    // found here. The loop stops at the smaller of the two channel counts to stay inside both
    // tables.
    if (m_analysers)
        for (int i = 0; i < CViewTA_Laerm::kChannels && i < CChannelAnalyserSet::kChannels; ++i)
            window->m_pAnalyser[i] = m_analysers->Analyser(i);
    if (!window->Create(IDD_SIGNAL_STATISTICS_TA, nullptr)) {
        delete window;
        return nullptr;
    }
    window->ShowWindow(SW_SHOW);
    // A negative left means no remembered position. The zero width and height are ignored because
    // of SWP_NOSIZE.
    if (m_pStationPosition && m_pStationPosition->left >= 0)
        window->SetWindowPos(nullptr, m_pStationPosition->left, m_pStationPosition->top, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return window;
}

void CAppWindowsNeighbour::OpenStationServerSettings(CSndView* view) {
    (void)view;
    RunStationServerSettings(m_settings, AfxGetMainWnd());
}

void CAppWindowsNeighbour::ResetSignalStatistics(CWnd* window) {
    if (auto* station = dynamic_cast<CViewTA_Laerm*>(window))
        station->resetStatistics();
}

void CAppWindowsNeighbour::SetSignalStatisticsAnalyser(CWnd* window, int channel,
                                                       CEngineChannelAnalyser* analyser) {
    // An analyser of another type becomes null in the cast, and that null is passed on for the
    // channel.
    if (auto* station = dynamic_cast<CViewTA_Laerm*>(window))
        station->SetChannelAnalyser(channel, dynamic_cast<CTerzanalyzer*>(analyser));
}

void CAppWindowsNeighbour::SetSignalStatisticsChannel(CWnd* window, int channel) {
    if (auto* station = dynamic_cast<CViewTA_Laerm*>(window))
        station->SetChannel(channel);
}

void CAppWindowsNeighbour::SetPianoDisplay(CWnd* piano, int octaveShift, int firstNote, int lastNote) {
    auto* dlg = dynamic_cast<CPianoDlg*>(piano);
    if (!dlg)
        return;
    dlg->m_octaveShift = octaveShift;
    dlg->m_firstNote = firstNote;
    dlg->m_lastNote = lastNote;
    // The layout runs last so that it works with the new shift and both note limits.
    dlg->LayoutKeyboard();
}

void CAppWindowsNeighbour::ShowPianoFrequency(CWnd* piano, double frequency) {
    if (auto* dlg = dynamic_cast<CPianoDlg*>(piano))
        dlg->ShowFrequency(frequency);
}

CGeneratorMatrix* CAppWindowsNeighbour::GetGeneratorMatrix() {
    return &GetAppGeneratorMatrix();
}
