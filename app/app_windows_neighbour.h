#pragma once
// CAppWindowsNeighbour: the owned windows of the measurement views that the application makes beyond the
// views' own small windows: the signal-statistics window of the noise-monitoring station (view 0 of a
// document, when the station option is on) and the station's server settings dialog; and the program's
// generator matrix.
#include <memory>

#include "app/server_stress_options_dlg.h"
#include "common/window_layout.h"
#include "view/view_windows_neighbour.h"

class CChannelAnalyserSet;
class TA_Laerm_Server_settings;

class CAppWindowsNeighbour : public CViewWindowsNeighbour {
public:
    // The application's station settings and its channel analysers (the set may come later).
    CAppWindowsNeighbour(TA_Laerm_Server_settings& settings, std::unique_ptr<CChannelAnalyserSet>& analysers)
        : m_settings(settings), m_analysers(analysers) {}

    // The signal-statistics window with a copy of the application's station settings and the program's
    // channel analysers, created without a parent, shown and moved to the remembered position when its x
    // is 0 or more (the size is kept); the Server Stress Options window on the
    // program's pipe server and capture client, created hidden; the piano window (with the view as its
    // target and note message 0, so it only marks keys), created hidden; the other kinds as the views
    // make them.
    CWnd* CreateOwnedWindow(ViewOwnedWindow kind, CSndView* view) override;
    // The piano window's octave shift and note range, and the key it marks (other windows: nothing).
    void SetPianoDisplay(CWnd* piano, int octaveShift, int firstNote, int lastNote) override;
    void ShowPianoFrequency(CWnd* piano, double frequency) override;
    void OpenStationServerSettings(CSndView* view) override;
    void ResetSignalStatistics(CWnd* window) override;
    // The window's analyser table takes the engine's analyser when it is a band analyser (else null);
    // a channel outside the table is ignored.
    void SetSignalStatisticsAnalyser(CWnd* window, int channel, CEngineChannelAnalyser* analyser) override;
    void SetSignalStatisticsChannel(CWnd* window, int channel) override;
    // The program's generator matrix, the one start-up puts behind the engine's outputs: the views'
    // link and tracking-level commands and the sweeps' output voltage act on what is played.
    CGeneratorMatrix* GetGeneratorMatrix() override;

    ~CAppWindowsNeighbour() override;

    // Where the program's audio pipe server and capture client are asked for at each use (none:
    // absent). The windows made before keep asking through this object's links, which the object
    // cuts when it goes (or when new sources are set), so that a window that outlives the program
    // object sees neither.
    void SetPipeSources(CServerStressOptionsDlg::ServerSource server,
                        CServerStressOptionsDlg::ClientSource client);

    // The application's remembered position of the signal-statistics window (none: where it is made).
    const CListLayout* m_pStationPosition = nullptr;

private:
    struct PipeSources {
        CServerStressOptionsDlg::ServerSource server;
        CServerStressOptionsDlg::ClientSource client;
    };
    std::shared_ptr<PipeSources> m_pipes = std::make_shared<PipeSources>();
    TA_Laerm_Server_settings& m_settings;
    std::unique_ptr<CChannelAnalyserSet>& m_analysers;
};
