#pragma once
// What the document and the views read of the application object, with the application's own answers
// where it has them (the preset names of a document menu).
#include <functional>

#include "view/view_app_neighbour.h"

class CAppViewNeighbour : public CViewAppNeighbour {
public:
    void FillPresetMenu(CMenu& menu) override;
    // The application's service-menus flag (installed by the application object; off without it).
    bool GetServiceMenuFlag() override { return m_serviceMenuFlag && m_serviceMenuFlag(); }
    std::function<bool()> m_serviceMenuFlag;
    // After the input plug-in's own settings: the measuring ranges of a PicoScope (12) or DT9837 (13)
    // front-end rebuilt from the engine's plug-in into the application's ranges, then the main frame's
    // range box refilled (other device types: nothing).
    void ApplyFrontEndSettings(int deviceType) override;
    // The main frame's tool bars in a configuration file: each bar's rectangle under "Toolbar <name>",
    // the bars' visibility under "Toolbars-Summary" and "Toolbars-Bar<n>"; reading moves and docks every
    // bar that has a window at the top with its rectangle.
    void WriteToolbarConfig(const CString& path) override;
    void ReadToolbarConfig(const CString& path) override;
    // The main frame's front panel.
    CWnd* GetFrontPanel() override;
    // The main frame's status bar and its boxes (nothing without a main frame with a status bar).
    bool HasStatusBar() override;
    void SetStatusPane(int pane, const CString& text) override;
    void SelectFFTSizeEntry(int index) override;
    int GetFirstFFTSize() override;
    void SelectWeightingEntry(int index) override;
    void SelectTimeWeightingEntry(int index) override;
    void ResetRangeBox() override;
    void AddRangeBoxEntry(const CString& text) override;
    void SelectRangeBoxEntry(int index) override;
    // The main frame's smoothing box (none without the frame).
    CComboBox* GetSmoothingBox() override;

    // Rebuilds the preset popup of a menu; the application object installs it.
    std::function<void(CMenu&)> m_fillPresetMenu;
    CLoudnessRating* GetLoudnessRating() override { return m_pLoudnessRating; }
    CLoudnessRating* m_pLoudnessRating = nullptr; // the application's, set by it
    // The program's restart (CSndApp::Restart), installed by the application object.
    void RestartProgram() override {
        if (m_restart)
            m_restart();
    }
    std::function<void()> m_restart;
    // The program's help at a context number (CSndApp::WinHelp), installed by the application object.
    void ShowHelp(UINT context) override {
        if (m_showHelp)
            m_showHelp(context);
    }
    std::function<void(UINT)> m_showHelp;
    // The pending command with its text (the application's slot), installed by the application object.
    void SetPendingCommand(const CString& text, UINT message, WPARAM wParam, LPARAM lParam) override {
        if (m_setPendingCommand)
            m_setPendingCommand(text, message, wParam, lParam);
    }
    std::function<void(const CString&, UINT, WPARAM, LPARAM)> m_setPendingCommand;
    CString GetNewWindowPath() override { return m_pNewWindowPath ? *m_pNewWindowPath : CString(); }
    const CString* m_pNewWindowPath = nullptr; // the application's, set by it
    TA_Laerm_Server_settings* GetStationSettings() override { return m_pStationSettings; }
    TA_Laerm_Server_settings* m_pStationSettings = nullptr; // the application's, set by it
    // The current input's measuring ranges, their selection and the input mixer (the application's,
    // set by it).
    CSPL_Range_settings* GetRangeSettings() override { return m_pRanges; }
    int SetSPL_range(int index) override { return m_setRange ? m_setRange(index) : 0; }
    void ApplyMixerSettings(double volume, int mute, int agc, double volumeCh2) override {
        if (m_applyMixer)
            m_applyMixer(volume, mute, agc, volumeCh2);
    }
    int StartSlavesAndWait() override { return m_startSlavesAndWait ? m_startSlavesAndWait() : -1; }
    // The application's stored ranges (set by it).
    int GetStoredRange(bool slave) const override {
        const int* range = slave ? m_pStoredRangeSlave : m_pStoredRangeMaster;
        return range ? *range : -1;
    }
    const int* m_pStoredRangeMaster = nullptr;
    const int* m_pStoredRangeSlave = nullptr;
    std::function<int()> m_startSlavesAndWait;
    CSPL_Range_settings* m_pRanges = nullptr;
    std::function<int(int)> m_setRange;
    std::function<void(double, int, int, double)> m_applyMixer;
    // The noise generator of the network receiver's peer (CSndApp::ToggleLANNoiseGenerator).
    void ToggleLANNoiseGenerator() override {
        if (m_toggleLANNoise)
            m_toggleLANNoise();
    }
    std::function<void()> m_toggleLANNoise;
    // The measurement place of an export (installed by InstallMeasurementExportLink).
    CString SelectExportPlace(bool reverb) override {
        return m_selectExportPlace ? m_selectExportPlace(reverb) : CString();
    }
    std::function<CString(bool)> m_selectExportPlace;
};
