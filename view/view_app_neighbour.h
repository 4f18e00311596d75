#pragma once
// CViewAppNeighbour: what the document and the measurement view use of the application object and
// its main frame. The application installs its own at start-up; without one every value reads as
// "none" (not a slave, no splash, no saved placement, no start-up gain, no status bar).
#include "platform/base/cstring.h"
#include "platform/system/window_api.h"

class CLoudnessRating;
class CComboBox;
class CMenu;
class CSPL_Range_settings;
class TA_Laerm_Server_settings;
class CWnd;

class CViewAppNeighbour {
public:
    virtual ~CViewAppNeighbour() = default;

    // Fills the preset entries of a document menu with the names of the stored presets.
    virtual void FillPresetMenu(CMenu& menu) { (void)menu; }

    // The service menus' switch that the access-code dialog sets; off without an application.
    virtual bool GetServiceMenuFlag() { return false; }

    // The main frame's status bar and tool-bar combo boxes; false without a status bar window.
    virtual bool HasStatusBar() { return false; }
    virtual void SetStatusPane(int pane, const CString& text) { (void)pane, (void)text; }
    // Entry indices of the combo boxes (-1: no selection).
    virtual void SelectFFTSizeEntry(int index) { (void)index; }
    virtual int GetFirstFFTSize() { return 0; }
    virtual void SelectWeightingEntry(int index) { (void)index; }
    virtual void SelectTimeWeightingEntry(int index) { (void)index; }
    // The measuring-range box: emptied, filled entry by entry, then its selection.
    virtual void ResetRangeBox() {}
    virtual void AddRangeBoxEntry(const CString& text) { (void)text; }
    virtual void SelectRangeBoxEntry(int index) { (void)index; }
    // The smoothing box's selected entry (-1 without the box) and its selection; by default on the box
    // of GetSmoothingBox.
    virtual int GetSmoothingEntry();
    virtual void SelectSmoothingEntry(int index);

    // The start-up input gain in dB; 0 leaves the engine's gain alone.
    double m_dStartupInputGain_dB = 0.0;
    // Set while a document is opened from a file; the next view's initialisation consumes it.
    int m_bDocumentOpened = 0;
    // 1 when started with SLAVE or switched to LAN slave mode.
    int m_bSlave = 0;
    // The number of interface instances the application is configured for.
    int m_nInstances = 1;
    // The splash setting and whether the splash has been shown in this run.
    int m_bSplash = 0;
    int m_bSplashShown = 0;
    // The noise-station setting (view 0 then creates the signal-statistics window).
    int m_bNoiseStation = 0;
    // The first view switch (0: views do not update) and the views-ready flag.
    int m_bViewUpdate = 1;
    int m_bViewsReady = 1;
    // 1: the status bar shows the simple form (no sample-rate, size, time and window panes).
    int m_nStatusBarMode = 0;
    // 1: the simple interface (the display property sheet then offers only three pages).
    int m_nGuiMode = 0;
    // Saved placement of the first Measurements window of views 0..255 (x -1: none).
    struct MeasurementsPlacement {
        int x = -1;
        int y = -1;
        int visible = 0;
    };
    MeasurementsPlacement m_measurementsPlacement[256];

    // --- configuration files: the main frame's tool bars ("Toolbar <name>" sections and the bar state
    // under "Toolbars"); without an application there are none to write or move.
    virtual void WriteToolbarConfig(const CString& path) { (void)path; }
    virtual void ReadToolbarConfig(const CString& path) { (void)path; }

    // --- what the refresh timer and the data binding use
    // The main frame's front panel, or null when it has none.
    virtual CWnd* GetFrontPanel() { return nullptr; }
    // After the input plug-in's own settings: the front-end settings of a PicoScope (device type 12) or
    // DT9837 (type 13) front-end and the main frame's range box.
    virtual void ApplyFrontEndSettings(int deviceType) { (void)deviceType; }
    // The noise generator of the LAN peer whose input this program measures (its noise toggle).
    virtual void ToggleLANNoiseGenerator() {}
    // The program's automatic-run switch, which the remote commands of the automatic room runs set.
    virtual void SetAutomaticRun(int on) { (void)on; }
    virtual int GetAutomaticRun() const { return 0; }
    // The LAN instance in remote slot 1: the band values of its channel 0 for a quantity code (the
    // number received, or -1 when it did not answer) and its current range's "Name min" and "Name max"
    // values (false when it did not answer).
    virtual int GetLANBandLevels(int quantity, float* values, int capacity) {
        (void)quantity, (void)values, (void)capacity;
        return -1;
    }
    // The wideband level of channel 0 of the LAN instance in remote slot 1 for a frequency weighting
    // and a time weighting (LAN query 8195); false, and the level left alone, when it did not answer.
    virtual bool GetLANLevel(int weighting, int timeWeighting, double* level) {
        (void)weighting, (void)timeWeighting, (void)level;
        return false;
    }
    virtual bool GetLANRangeLimits(double* nameMin, double* nameMax) {
        (void)nameMin, (void)nameMax;
        return false;
    }
    // The room and section name of the current measurement place (both empty when none is chosen).
    virtual void GetMeasurementPlace(CString* room, CString* section) {
        room->Empty();
        section->Empty();
    }
    // The front panel's placement as the refresh timer remembered it in this run (length 0: none yet)
    // and whether the panel is to be visible: the refresh stores its visibility, the commands that show
    // it set the flag and the panel clears it while it hides itself.
    WINDOWPLACEMENT m_frontPanelPlacement{};
    int m_bFrontPanelVisible = 0;
    // Set once the first view's start-up actions ran in this run.
    int m_bStartupActionsDone = 0;
    // The switch AUTOSTART of the command line.
    int m_bAutostart = 0;
    // Set at the end of the two-channel partner's start.
    int m_bTwoChannelPartnerStarted = 0;
    // The measuring-range settings of the current input with its calibration record; null without one.
    virtual CSPL_Range_settings* GetRangeSettings() { return nullptr; }
    // The capsule calibration's control of the input: selects a measuring range (0 when nothing was
    // selected) and sets the input mixer (volume in %, mute, AGC, the second channel's volume or -1);
    // without an application nothing changes.
    virtual int SetSPL_range(int index) {
        (void)index;
        return 0;
    }
    // Starts the slave instance and waits until slave 1 of the remote table is ready: 1, or -1 after a
    // timeout (with its message) and without an application.
    virtual int StartSlavesAndWait() { return -1; }
    // The measuring range the application keeps for the master instance (slave false) or the slave
    // instance of a two-channel interface; negative when none is kept (and without an application).
    virtual int GetStoredRange(bool slave) const {
        (void)slave;
        return -1;
    }
    virtual void ApplyMixerSettings(double volume, int mute, int agc, double volumeCh2) {
        (void)volume, (void)mute, (void)agc, (void)volumeCh2;
    }
    // The place of a level (reverb false) or reverberation measurement to export, chosen with the caption
    // "Export" through the room projects; empty when none was chosen (or without them).
    virtual CString SelectExportPlace(bool reverb) {
        (void)reverb;
        return CString();
    }
    // Set when a master instance's level measurement is also saved by remote instance 1.
    int m_bRemoteSave = 0;
    // The user's clipping level in dB; 10000.0 or more: the device's own threshold is used.
    double m_clipLevelUser_dB = 10000.0;
    // The calibrations: the application's telephone loudness-rating data (null without an application:
    // the rating commands are off) and the interface channel of the command line, for which a slave
    // stores its calibration.
    virtual CLoudnessRating* GetLoudnessRating() { return nullptr; }
    int m_nInterfaceChannel = 0;

    // --- the view's tool commands
    // Where the parameter windows are lined up (x -1: next to the plot of the view).
    POINT m_paramViewPosition{-1, -1};
    // The main frame's smoothing combo box, or null when it has none.
    virtual CComboBox* GetSmoothingBox() { return nullptr; }
    // Closes the engine and the main window and starts the program again; nothing without an application.
    virtual void RestartProgram() {}
    // The program's help at a topic (its context number); without a help viewer nothing opens.
    virtual void ShowHelp(UINT context) { (void)context; }

    // --- finished long-term measurements: the application's pending command (handed to the next new
    // window) with its text; nothing without an application.
    virtual void SetPendingCommand(const CString& text, UINT message, WPARAM wParam, LPARAM lParam) {
        (void)text, (void)message, (void)wParam, (void)lParam;
    }
    // The file a view asked to be loaded into the next new measurement window (stored with the pending
    // command); empty without an application.
    virtual CString GetNewWindowPath() { return CString(); }
    // The application's noise-monitoring station settings; null without an application.
    virtual TA_Laerm_Server_settings* GetStationSettings() { return nullptr; }
};

// The installed application neighbour, or null.
CViewAppNeighbour* GetViewAppNeighbour();
void SetViewAppNeighbour(CViewAppNeighbour* app);
