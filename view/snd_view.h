#pragma once
// CSndView: the measurement view, one window of a measurement document. It takes the first free slot of
// its document's 256 settings records (its key, m_nView) and gives it back when it goes; it derives its
// analyser mode from the switches of its record, its impulse-response switches and the engine's
// measurement mode, turns the mode into the plot's axes, units and curves, and joins the measurement
// curves and the shown overlays into one curve table.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "common/controls/progress_dlg.h"
#include "dialogs/channel_reading_source.h"
#include "dialogs/room_acoustic_values.h"
#include "dsp/thd_meter_history.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/framework/view.h"
#include "plot/plot_impulse_record.h"
#include "plot/styles/line_style.h"
#include "plot/styles/plot_xy_mapping.h"
#include "remote/remote_command.h"
#include "room/wizard_level_settings.h"
#include "settings/axis_range_preset.h"
#include "settings/polar_sweep_settings.h"
#include "settings/result_buffer.h"
#include "view/datalogger_snapshot.h"
#include "view/marker_plot_area.h"
#include "view/param_view_manager.h"
#include "view/report_progress.h"
#include "view/snd_view_link.h"
#include "view/value_record.h"
#include "view/view_windows_neighbour.h"

class CAssistantProgress;
class CReverbStatisticsJob;
class CWinThread;
class CAxisProp;
class CLevelMonitor_settings;
class CMeasureRect;
class CMeasuredParamView;
class CCmdUI;
class CAppForm;
class CSTIAnalyzer;
class CTonalityDIN45681;
class CSTI_SNR;
struct CBandMeterRecord;
class CDspFilterArray;
struct CDutyCycleState;
class CBitmap;
class CDC;
class CPlotEngine;
struct CPlotCurveResult;
struct CTHDmeterResult;
class CReverb_results;
class CReportCurveRecord;
class CSigGen_settings;
class CSndDoc;
class CSoundIn;
class CViewSettings;
class CViewFileEvaluationState;

// Mode codes of the view.
enum {
    MODE_FFT = 0,
    MODE_SCOPE = 1,
    MODE_MLS_FRESP = 2,
    MODE_MLS_PRESP = 3,
    MODE_MLS_IRESP = 4,
    MODE_IMPEDANCE = 5,
    MODE_SPECTROGRAM = 6,
    MODE_XCORR = 7,
    MODE_FFT_PHASE = 8,
    MODE_PLOT_POLAR = 9,
    MODE_BAR_DIN = 32,
    MODE_MLS_ERESP = 36,
    MODE_ENERGY_TIME = 64,
    MODE_MLS_ETC = 68,
    MODE_FREQ_SWEEP = 96,
    MODE_LEVEL_SWEEP = 128,
    MODE_LOUDNESS_BARK = 160,
    MODE_PLOT_REVERB = 192,
    MODE_TIMEDATA = 256,
    MODE_FREQDATA = 257,
    MODE_PHASEDATA = 258,
    MODE_ETCDATA = 259,
    MODE_SCHROEDERDATA = 260,
    MODE_STEPDATA = 261,
    MODE_REVERBDATA_OCT3 = 262,
    MODE_GDELAYDATA = 263,
    MODE_IMPULSE_LAST = 270,
    MODE_SPL_VIEWER = 271,
    MODE_MAN_XY = 281,
    MODE_TONE_ANALYZER = 288,
    MODE_SIMPLE_SCOPE = 320,
    MODE_BAR_DIN1 = 10001,
    MODE_BAR_DIN3 = 10002
};

// Commands of the configuration file, the state dump and the channel matrix.
constexpr UINT ID_VIEW_LOAD_CONFIG = 32916;
constexpr UINT ID_VIEW_SAVE_CONFIG = 32917;
constexpr UINT ID_VIEW_SAVE_STATE = 32882;
constexpr UINT ID_VIEW_CHANNEL_CONFIGURATION = 32837;

// Private messages of the view.
constexpr UINT WM_VIEW_REMOTE_CMD = 0x404;
constexpr UINT WM_VIEW_OVERLAY = 0x40D;
constexpr UINT WM_VIEW_COMPLETION = 0x410;
constexpr UINT WM_VIEW_SHOW_OWNED = 0x411;
constexpr UINT WM_VIEW_WAVE_ANALYZER_DONE = 0x412;
constexpr UINT WM_VIEW_MESSAGE_41D = 0x41d;
constexpr UINT WM_VIEW_WATERFALL_CLICK = 0x40f;

class CSndView : public CView, public CSndViewLink, public CChannelReadingSource {
    DECLARE_DYNCREATE(CSndView)
public:
    static constexpr int kOverlays = 64;
    static constexpr int kIRSwitches = 8;
    static constexpr int kCurveAWeighting = 1024;
    static constexpr int kCurveCWeighting = 1025;

    CSndView();
    ~CSndView() override;

    CSndDoc* GetDocument() const;
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    // Writes nothing: storing captures the frame's placement into the settings record, which the
    // document writes.
    void Serialize(CArchive& ar) override;

    // --- lifetime and the document's views
    // The view that commands reach when none is named; null when none.
    static CSndView* GetCurrentView();
    // Its window, for other threads: they send to it and never touch the view, which its own thread may
    // delete meanwhile (a send to a window that is gone fails). Null when there is no current view.
    static HWND GetCurrentViewWindow();
    void SuspendUpdates();
    void ResumeUpdates();
    BOOL AreUpdatesSuspended() const;
    void SendToAllViews(UINT message, WPARAM wParam, LPARAM lParam);
    void PostToAllViews(UINT message, WPARAM wParam, LPARAM lParam);
    void InvalidateAllViews();
    void OnResetAllViews();
    void RemoveParamViewsOfAllViews();
    static int IsSlaveInstance();
    static int IsMultiInstanceMaster();
    void ShowOwnedWindow(int index, int showCommand);
    CWnd* GetOwnedWindow(ViewOwnedWindow kind) const { return m_pOwned[kind]; }
    void InitSettingsFromDefaults();

    // --- modes and run control
    static CString GetModeName(int mode);
    int GetViewMode() const;
    void SetViewMode(int mode);
    void ClearViewModeFlags();
    void ResetViewMode();
    void ClearIRPlotFlags();
    int IsFrequencyXAxis() const;
    int IsTimeXAxis() const;
    int IsSweepMode() const;
    int GetSetupCurveMode() const;
    void ResetManualXY();
    void OnStart();
    void OnStop();
    void OnResetSoundCard();
    void OnClearMeasurement();

    // --- update and mode change
    void SndViewUpdate();
    void ModeChange();
    void UpdateStatusBar();
    void SyncPlotCurveStyles();
    void CopyPlotSetupTo(CPlotEngine* target);
    // The text of status-bar panes 3 and 4 for an averaging time of t seconds; the minutes form goes on
    // past 60000 s.
    static CString FormatAveragingTime(double t);
    // The smoothing box's entry for the engine's smoothing: 0 off, the entry of the width, else "other".
    static int SmoothingEntryOf(int on, double octaves);
    // Command 32970's update: the smoothing box follows the engine (also called without a command UI).
    afx_msg void OnUpdateSmoothingBox(CCmdUI* pCmdUI);

    // --- curve table
    int GetCurveCount() const;
    int GetSelectedCurve() const;
    int GetOverlaySlot(int curve) const;
    int GetCurveIndexOfOverlay(int slot) const;
    int GetOverlaySlotByIndex(int n) const;
    int GetOverlayCount() const;
    int GetOverlayCurveIndex(int n) const;
    float* GetCurveData(int curve) const;
    float* GetCurveXData(int curve) const;
    CPlotEngine* GetCurveScale(int curve) const;
    int GetCurveLength(int curve) const;
    double GetCurveXValue(int curve, int point) const;
    float GetCurveRawValue(int curve, int point) const;
    double GetCurveValue(int curve, int point) const;
    float GetCurveValueAt(int curve, double x) const;
    CString GetCurveName(int curve) const;
    void SetCurveName(int curve, const CString& name);
    void GetCurveProperties(int curve, CLineStyle& style) const;
    void SetCurveProperties(int curve, const CLineStyle& style);
    int GetCurveChannel(int curve) const;
    CString GetOverlayName(int n) const;

    // --- plot data binding, refresh timer, drawing, printing and clipboard
    void BindPlotData();
    void StartViewTimers();
    void PrepareDraw();
    // onWindow: pDC is the view's own window DC, which the plot draws on directly.
    void DrawPlotScreen(CDC* pDC, const CRect& rect, bool onWindow = false);
    // Renders the view into a new 750 x 450 bitmap (the caller owns it).
    void RenderPicture(CBitmap& bitmap);
    void SavePicture(const CString& path, int imageType);
    void SaveScreenshot(const CString& path);
    // The user's correction file of the G.R.A.S. 40HL capsule (pairs of frequency and deviation in dB,
    // the reference-curve text form) in the configuration folder, and the status-bar prompt of its
    // menu item while the file is missing.
    static CString GRAS40HLCorrectionFile();
    static CString GRAS40HLMissingPrompt();
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    // The view's layers, drawn by its plot engine before and after the plot's own drawing.
    void DrawPreLayers(CDC* pDC, const RECT& plot);
    void DrawPostLayers(CDC* pDC, const RECT& plot);
    // The engine's reference spectrum, while its switch is on, in the engine's third global line style.
    void DrawReferenceCurve(CDC* pDC, const RECT& rect);
    // The status line of a running duty-cycle measurement with the view's peak level and position.
    static CString DutyCycleText(const CDutyCycleState& state, const CValueRecord* values);
    // Message 0x408: "default.ini" of the program's folder, when it exists, read with the input
    // stopped and closed; the input is not restarted.
    afx_msg LRESULT OnLoadDefaultIni(WPARAM wParam, LPARAM lParam);
    static CString DefaultIniPath();
    // The caption line of pictures and printed pages.
    static const char* kCaptionText;

    // --- labels and autoscale
    CString GetYAxisLabel(int mode) const;
    CString GetXAxisLabel(int mode) const;
    CString GetXUnit(int mode) const;
    void calcYAutoscale(double* min, double* max) const;
    void OnYAutoscale();
    void SetXRangeScaled(double min, double max);

    // --- overlays: the 64 overlay slots, their plots, commands and drawing passes
    static constexpr UINT kOverlayMenuFirst = 41000;
    void SetAsOverlay(int slot, int curveA, int curveB, int operation, int useConstant, double constant);
    void StoreOverlay(int slot, int count, const float* x, const float* y, int redraw,
                      const CReportCurveRecord* scale = nullptr);
    // format 0 dB, 1 linear %, 2 linear; the point count, or -1.
    int LoadOverlayTextFile(const CString& path, int slot, int format, int resample);
    int LoadLimitOverlay(int limit, int slot);
    int LoadLimitOverlaysForTest(int testType);
    void DeleteAllOverlays();
    void UpdateOverlayPlot(int slot);
    void ApplyOverlaySettings();
    void BuildOverlayMenu();
    CPlotEngine* CreateOverlayPlot();
    void DrawOvlPlot(CDC* pDC, const RECT& rect);
    void DrawDynamicOverlays(CDC* pDC, const RECT& rect);
    // The text of "copy all overlays" (before the decimal comma).
    CString GetAllOverlaysText() const;
    // Writes slot's points as a text file in a format; 1, or -1 when it cannot be written, 0 when empty.
    int SaveOverlayTextFile(const CString& path, int slot, int format);
    // Overlay-exists choice when a filled slot is set without an operation: 0..3, or -1 for Cancel.
    int AskOverlayExists(int slot);
    void CopyCurveToClipboard();
    void PasteCurveFromClipboard();
    int m_nOverlayAverage[kOverlays] = {};
    afx_msg void OnSetAsOverlay();
    afx_msg void OnConfigOverlays();
    afx_msg void OnLoadOverlayFile();
    afx_msg void OnSaveOverlayFile();
    afx_msg void OnDynamicOverlay();
    afx_msg void OnAutoLoadLimits();
    afx_msg void OnCopyAllOverlays();
    afx_msg void OnOverlayShowHide(UINT id);
    afx_msg void OnUpdateOverlayShowHide(CCmdUI* pCmdUI);
    afx_msg void OnOverlayButton(UINT id);
    afx_msg void OnUpdateOverlayButton(CCmdUI* pCmdUI);
    afx_msg void OnChannelButton(UINT id);
    afx_msg void OnUpdateChannelButton(CCmdUI* pCmdUI);
    afx_msg void OnCopyCurve() { CopyCurveToClipboard(); }
    afx_msg void OnPasteCurve() { PasteCurveFromClipboard(); }
    afx_msg LRESULT OnOverlayMessage(WPARAM wParam, LPARAM lParam);
    // Remote commands 100002, 100003 and 100013; false for any other code.
    bool RemoteOverlayCommand(const CRemoteCommand& command);

    // --- control thread: one job of the view at a time on a short-lived worker
    enum {
        CONTROL_JOB_AUTOSCALE = 2,
        CONTROL_JOB_IR_REPORT = 3,
        CONTROL_JOB_REVERB_REPORT = 4,
        CONTROL_JOB_DECAY_REPORT = 5
    };
    // Starts the job unless a job of this view runs; false when it was not started.
    bool StartControlThread(int job);
    static DWORD ThreadFuncSndViewControl(LPVOID view);
    bool IsControlThreadRunning() const { return m_bControlRunning.load() != 0; }
    bool IsControlCancelRequested() const { return m_bControlCancel.load() != 0; }
    // Raises the cancel request and waits for the job's end, answering messages sent to this thread.
    void StopControlThread();
    HANDLE m_hControlThread = nullptr;
    int m_nControlJob = 0;
    HWND m_hControlTarget = nullptr; // the view's window when the job started
    std::atomic<int> m_bControlRunning{0};
    std::atomic<int> m_bControlCancel{0};
    // Set after each completed draw of the view's plot (cleared and polled by the autoscale job).
    std::atomic<int> m_bPlotDrawn{0};

    // --- mouse, keyboard and context menu: zoom, scroll, rubber band, legend drag, markers, 0 dB
    // Zoom kinds: 1 in, 2 out, 3 left (down), 4 right (up); ZoomY also 5 up and 6 down.
    void ZoomX(int kind);
    void ZoomY(int kind);
    void OnZoomReset();
    void OnUndoZoom();
    void OnRedoZoom();
    bool IsDisplayLocked() const;
    // Zooms to a band in client coordinates, inside the current limits; false when nothing zoomed.
    bool ZoomToBand(const RECT& band);
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The context menu resource for a right click at the point.
    UINT ChooseContextMenu(CPoint point) const;
    CPoint ContextPointValue(double* x, double* y) const;
    void ApplyZeroDbLevel(double level);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnCmdZoomReset() { OnZoomReset(); }
    afx_msg void OnSetMarker();
    afx_msg void OnClearMarker();
    afx_msg void OnSetTo0dB();
    afx_msg void OnSetPeakTo0dB();
    afx_msg void OnToggleLegend();
    afx_msg void OnUpdateToggleLegend(CCmdUI* pCmdUI);
    afx_msg void OnHideLegend();
    afx_msg void OnResetLegend();
    afx_msg void OnAddLabel();
    afx_msg void OnAddLine();
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    // The curve-properties dialog for a legend row.
    void EditLegendRow(int row);
    CPoint m_ptContext{0, 0}; // the last right click, client coordinates
    int m_nContextMenu = 0;   // the menu resource of the last right click
    int m_bLegendDrag = 0;
    int m_bLegendHover = 0;
    CPoint m_ptLegendStart{0, 0};
    CPoint m_ptLegendOffsetStart{0, 0};
    // The default ranges and offsets of the second scales back into the shown mapping and the record.
    void ResetSecondaryAxisRanges();
    // The rubber band on the screen (drawn a second time it is gone), and whether it is shown now.
    static void DrawRubberBand(const RECT& band);
    void EraseRubberBand();
    int m_bBandDrawn = 0;
    int m_bTriggerDrag = 0;
    // The measure rectangle: placed by a double click, its corners dragged; the readings are the values
    // at its corners and the texts their differences.
    void PlaceMeasureRect(CPoint point);
    void UpdateMeasureReadings(bool firstCorner, bool secondCorner);
    struct MeasureRectDeleter {
        void operator()(CMeasureRect* rect) const;
    };
    std::unique_ptr<CMeasureRect, MeasureRectDeleter> m_pMeasureRect;
    // "Set as reference": the engine's reference curve from the selected curve, shown and hidden.
    afx_msg void OnSetAsReference();
    afx_msg void OnUpdateSetAsReference(CCmdUI* pCmdUI);
    // The band values of curve 0 from 50 Hz to 5 kHz, one "%.1f" a line, for the clipboard.
    CString GetBandSpectrumText() const;
    afx_msg void OnCopyBandSpectrum();
    double m_dMeasureX1 = 0.0, m_dMeasureY1 = 0.0, m_dMeasureX2 = 0.0, m_dMeasureY2 = 0.0;
    CString m_strMeasureDx, m_strMeasureDy;

    // --- tool and service commands: owned windows, service menus, generator link ratio, smoothing box
    afx_msg void OnShowMeasurements1();
    afx_msg void OnShowMeasurements2();
    afx_msg void OnShowRoomWindow();
    afx_msg void OnShowPerformanceMonitor();
    afx_msg void OnShowServerStress();
    afx_msg void OnUpdateServiceCommand(CCmdUI* pCmdUI);
    afx_msg void OnUpdateAlwaysEnabled(CCmdUI* pCmdUI);
    afx_msg void OnUpdateNothing(CCmdUI* pCmdUI);
    afx_msg void OnCustomReportInfo();
    afx_msg LRESULT OnGeneratorLinkRatio(WPARAM wParam, LPARAM lParam);
    // wParam: the smoothing combo box's window.
    afx_msg LRESULT OnSmoothingBoxChanged(WPARAM wParam, LPARAM lParam);
    // The smoothing box's entry text: "off", "1/1" .. "1/32", "other".
    void ApplySmoothingChoice(const CString& text);
    double m_dGeneratorLinkRatio = 1.0; // set by message 0x40B
    afx_msg void OnPageSetup();
    // The generator program: the settings sent with the view as the reply window, and its presence
    // (started when start is set).
    LRESULT SetSigGen(CSigGen_settings& settings);
    BOOL CheckSigGen(int start);
    double m_dLastGeneratorFrequency = 0.0;
    // The volume of the last record set through the view that set the generator's level (negative
    // before any): the output level a meter record carries.
    double m_dLastGeneratorVolume = -1.0;
    afx_msg void OnTrackingLevel();
    // Link mode 1 (frequency by factor) or 2 (by difference) on, or off when it is already on.
    void ToggleGeneratorLink(int mode);
    afx_msg void OnLinkByFactor() { ToggleGeneratorLink(1); }
    afx_msg void OnLinkByDifference() { ToggleGeneratorLink(2); }
    afx_msg void OnUpdateGeneratorLink(CCmdUI* pCmdUI);
    // The value for the 3-D waterfall window (its pause switch) while the waterfall is in use.
    void NotifyWaterfall(int value);
    void RestartProgram();
    afx_msg void OnHistogramMode();
    afx_msg void OnHistogramConfig();
    afx_msg void OnVSTHost();
    afx_msg void OnExtractWaveFileList();
    afx_msg void OnUpdateExtractWaveFileList(CCmdUI* pCmdUI);
    // Dialogs of the room-acoustics and generator neighbours.
    static constexpr UINT kReverbPropertiesCommand = 32893;
    static constexpr UINT kReverbAdvancedCommand = 33224;
    static constexpr UINT kDIN18041Command = 33117;
    static constexpr UINT kGeneratorVolumeCommand = 32967;
    static constexpr UINT kGeneratorMatrixCommand = 32994;
    static constexpr UINT kGeneratorLevelCommand = 32995;
    afx_msg void OnToolDialog(UINT id);
    afx_msg void OnUpdateToolDialog(CCmdUI* pCmdUI);
    // Raised whenever a dialog changed settings of the view behind its back.
    int m_nSettingsChangeCounter = 0;
    // Parameter windows: one more, lined up next to the plot, the LEQ set (32958 with the level monitor's
    // dialog, 32959 without it), and one window of a kind, green, 350 x 196 pixels centred over the top
    // of the view (null when all windows are in use).
    static constexpr UINT kLeqWindowsCommand = 32958;
    afx_msg void OnAddParamView();
    afx_msg void OnAlignParamViews();
    afx_msg void OnLeqParamViews(UINT id);
    void ArrangeParamViews();
    CMeasuredParamView* AddParamViewOfKind(int kind);
    // The parameter windows of this view in a configuration file (section "View #<key>"): saving first
    // captures the frame's placement and the windows' state; loading rebuilds the windows read (at most
    // 16). The number of windows written or read.
    int SaveParamViewConfig(const CString& path);
    int LoadParamViewConfig(const CString& path);

    // --- one-step measurement presets, quick reports and the production-test set-up (0x407)
    static constexpr UINT kEnergyDecayCommand = 32891;
    afx_msg void OnPresetMLSEnergyDecay();
    afx_msg void OnPresetRoomImpulseMLS();
    afx_msg void OnPresetRoomImpulseChirp();
    afx_msg void OnPresetDelay();
    afx_msg void OnPresetDistortion();
    afx_msg void OnPresetFreqResponseMLS();
    // The generator program looked for (started when missing) and the record sent; false after the
    // "Failed Finding Signal Generator Application" box.
    bool RunPreset(CSigGen_settings& record);
    void RestartAfterPreset();
    afx_msg void OnEnergyDecay();
    afx_msg void OnResizeAxis();
    static CString GetProductionTestIniPath();
    afx_msg LRESULT OnProductionTestSetup(WPARAM wParam, LPARAM lParam);

    // --- configuration file, state dump and channel matrix
    // The longest configuration path (in characters, terminator included) the reader takes.
    static constexpr int kConfigPathBuffer = 8192;
    void writeConfig(const CString& path);
    // 0, or -1 when the path is too long or there is no engine (nothing is read then).
    int ReadConfigIni(const CString& path);
    void loadConfig(const CString& path);
    void saveState();
    // The state dump's two files, base + ".log" and base + ".ini"; false when the log cannot be written.
    bool WriteStateDump(const CString& base);
    afx_msg void OnLoadConfig();
    afx_msg void OnSaveConfig();
    afx_msg void OnSaveState() { saveState(); }
    // "Channel configuration": the channel matrix on the view's channel records.
    afx_msg void OnChannelConfiguration();

    // The record the view draws with (current axis) and the zoom history.
    CAxisProp& CurrentAxis() const;

    int m_bInitialised = 0;
    CPlotEngine* m_pPlot = nullptr;
    CPlotEngine* m_pAuxPlot[4] = {};
    CPlotEngine* m_pOverlayPlot[kOverlays] = {};
    CWnd* m_pOwned[VIEW_WND_COUNT] = {};
    int m_bCancelRequest = 0;
    CRemoteCommand m_RCs; // the current remote command; 9999 when done
    double m_dIRLevel = -10.0;
    int m_nIRIndex = -1;
    int m_nTimerIndex = -1;
    int m_nShiftCounter = 0;
    // The view's pulse measurement: the destructor waits while it is busy.
    int m_bPulseEnable = 0;
    volatile int m_bPulseBusy = 0;
    CString m_strName; // the view's name, shown in its frame's title

    // Impulse-response switches (index code - 256) and what SetViewMode hands the impulse-response code.
    int m_nIRSwitch[kIRSwitches] = {};
    double m_dIRViewValue = 0.0;
    int m_nIRWindowType = 0;
    float* m_pIRData = nullptr;
    int m_nIRLength = 0;
    double m_dIRSampleRate = 0.0;
    int m_nIRChannels = 1;
    int m_nIRSelectedChannel = 0;
    int m_nIRBandwidthCount = 0;
    double m_dIRBandwidth = 0.0;
    // The manual x/y plot.
    CPlotXYMapping m_manualMapping;
    CString m_manualLabels[4];
    int m_bManualXIsTime = 0;
    int m_bManualXIsFrequency = 0;
    int m_nManualCurves = 0;

    // Mode change.
    int m_nLastMode = -1;
    CString m_strXLabel;
    CString m_strYUnit;
    int m_bResetXRange = 0;
    BYTE m_bRubberBand = 0;
    RECT m_rcRubberBand = {0, 0, 0, 0}; // screen coordinates
    int m_nLastBlockCount = 0;
    int m_nTicksSinceBlock = 0;
    uint64_t m_nDrawRequests = 0;
    uint64_t m_nDraws = 0;
    int m_bPrinting = 0;
    // The band tables of the band display: centres, and levels and maxima channel-major with the band
    // count as stride.
    static constexpr int kBandCentres = 1024;
    static constexpr int kBandValues = 65536;
    float m_fBandCentre[kBandCentres] = {};
    float* m_pBandLevel = nullptr;
    float* m_pBandMax = nullptr;
    // The tone analyser's points (allocated zeroed at the first binding in mode 288).
    static constexpr int kTonePoints = 32768;
    float* m_pToneX = nullptr;
    float* m_pToneY = nullptr;
    // The reference curve's plot.
    CPlotEngine* m_pRefPlot = nullptr;
    int m_nSweepActive = 0;
    int m_nSweepAxisWord = 0;
    int m_nSweepChannels = 0;
    int m_nSweepPoints = 0;
    int m_nPolarCurves = 0;
    float* m_pPolarAngles = nullptr;
    int m_nPolarAngles = 0;
    float* m_pSweepX = nullptr;
    float* m_pSweepY = nullptr;
    int m_nPolarPoints = 0;
    // The manual x/y plot's points.
    int m_nManualPoints = 0;
    double m_dManualXStep = 0.0;
    float* m_pManualX = nullptr;
    float* m_pManualY = nullptr;
    // The reverberation results of the channels (64 records).
    CReverb_results* m_pReverbResults = nullptr;
    // The switch for taking the second channel of the band display from the first LAN slave instance.
    int m_bLANSecondChannel = 0;

    // --- value read-outs and parameter windows
    // The plot's level read-outs (before the draw) and the value record, the Measurements texts and the
    // parameter windows (after it).
    void UpdateLevelReadouts();
    void UpdateValueTexts();
    // Decimals of a value's read-out: 4 up to 1, 3 up to 10, 2 up to 100, 1 up to 1000, else 0.
    static int GetDecimals(double value);
    // The analysis record of a curve (an overlay's: its plot's first); null when it has none.
    const CPlotCurveResult* GetCurveAxisRecord(int curve) const;
    const CLiveValueRecord* GetLiveValues() const { return m_pValueLive.get(); }
    const CLiveValueRecord* GetValueSnapshot() const { return m_pValueSnapshot.get(); }
    int GetValueIndex() const { return m_nValueIndex; }
    static constexpr int kValueRing = 8;
    CParamViewManager m_ParamViews;
    // The result windows a drawn tick refreshes besides the Measurements windows: the wow-and-flutter
    // results, the wave file's window (whose slider seeks the file and whose check switches the
    // monitoring) and the recorder's time display.
    void UpdateWowFlutterWindow();
    void UpdateWavefileWindow();
    void UpdateRecordingTime();
    // The tonality of the first curve's shown range while the view's tonality switch is on: an idle
    // worker's result is kept and the worker started again on the curve as it is; the live record gets
    // the kept tonal adjustment.
    struct TonalityResult {
        bool valid = false;
        int kT = 0;                                                           // dB
        double lowerFrequency = 0.0, upperFrequency = 0.0, lineSpacing = 0.0; // Hz
        double deltaL = 0.0, sigma = 0.0;                                     // dB
        std::vector<float> tones;                                             // Hz
        std::vector<std::pair<float, float>> lines;                           // the second list: Hz and dB
    };
    void UpdateTonality(CLiveValueRecord& live);
    const TonalityResult& GetTonalityResult() const { return m_tonalityResult; }
    // The plot's tonality line ("Tonality: no data available" before the first result).
    CString GetTonalityText() const;
    CTonalityDIN45681* GetTonalityAnalyser() const { return m_pTonality.get(); }
    // The markers of the plot's element list inside the x range: tagged 10 at the kept tones (cyan, at
    // the middle of the y range), tagged 11 at the second list's lines (magenta, at their level).
    void PlaceTonalityMarkers();
    // How often a draw of the reverberation plot handed the engine the measure rectangle's corners.
    int m_nMeasureRectPasses = 0;
    // Set once a draw found the plot without axes and x span and wrote the state dump; cleared when the
    // plot has them again, so that one such spell writes one dump.
    int m_bStateDumped = 0;

protected:
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnPaint();
    afx_msg LRESULT OnEraseBkgnd(WPARAM wParam, LPARAM lParam);
    afx_msg void OnCopyAsBitmap();
    afx_msg void OnCmdStart() { OnStart(); }
    afx_msg void OnCmdStop() { OnStop(); }
    afx_msg void OnCmdResetSoundCard() { OnResetSoundCard(); }
    afx_msg void OnCmdClearMeasurement() {
        OnClearMeasurement();
        ResetSignalStatistics();
    }
    // --- the noise-monitoring station (snd_view_station.cpp)
public:
    static constexpr UINT kCmdStationServer = 33128;
    static constexpr UINT kCmdStationInfo = 1047;

protected:
    afx_msg void OnStationServer();
    // Forwards the station information request to the signal-statistics window of view 0 (posted).
    afx_msg void OnStationInfoRequest();
    void ResetSignalStatistics();
    // Each refresh: the engine's analyser of every channel in use and the channel to show (the channel
    // of the selected curve, 0..63) to the signal-statistics window.
    void HandOverStationChannels();
    afx_msg void OnCmdResetAllViews() { OnResetAllViews(); }
    afx_msg void OnCmdYAutoscale() { OnYAutoscale(); }
    afx_msg void OnModeFFT();
    afx_msg void OnModeMLS();
    afx_msg void OnModeScope();
    afx_msg void OnModeBars();
    afx_msg void OnModeImpedance();
    afx_msg void OnModeSpectrogram();
    afx_msg void OnModeHarmonics();
    afx_msg void OnModeIntermodulation();
    afx_msg void OnIntermodulationSettings();
    afx_msg void OnDisplayProperties();
    afx_msg void OnPeakValue();
    afx_msg void OnLongTermAverage();
    afx_msg void OnTwoChannel();
    afx_msg void OnLinLogX();
    afx_msg void OnVibrationRange();
    afx_msg void OnUpdateStart(CCmdUI* pCmdUI);
    afx_msg void OnUpdateStop(CCmdUI* pCmdUI);
    afx_msg void OnUpdateModeFFT(CCmdUI* pCmdUI);
    afx_msg void OnUpdateModeMLS(CCmdUI* pCmdUI);
    afx_msg void OnUpdateModeScope(CCmdUI* pCmdUI);
    afx_msg void OnUpdateModeBars(CCmdUI* pCmdUI);
    afx_msg void OnUpdateModeImpedance(CCmdUI* pCmdUI);
    afx_msg void OnUpdateModeSpectrogram(CCmdUI* pCmdUI);
    afx_msg void OnUpdateHarmonics(CCmdUI* pCmdUI);
    afx_msg void OnUpdateIntermodulation(CCmdUI* pCmdUI);
    afx_msg void OnUpdateIntermodulationSettings(CCmdUI* pCmdUI);
    afx_msg void OnUpdatePeakValue(CCmdUI* pCmdUI);
    afx_msg void OnUpdateLongTermAverage(CCmdUI* pCmdUI);
    afx_msg void OnUpdateLinLogX(CCmdUI* pCmdUI);
    afx_msg LRESULT OnRemoteCMD(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRCCounter(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnShowOwnedWindow(WPARAM wParam, LPARAM lParam);
    // The file-evaluation commands, each handed to the file-evaluation neighbour.
    afx_msg void OnAnalyzeWaveFile();
    afx_msg void OnAnalyzeWaveFolder();
    afx_msg void OnAudioFileReportSettings();
    afx_msg void OnImportWaveFile();
    afx_msg void OnUpdateFileEvaluation(CCmdUI* pCmdUI);
    afx_msg void OnUpdateSetMarkerFile(CCmdUI* pCmdUI);
    afx_msg LRESULT OnWaveAnalyzerDone(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMessage41D(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Takes the first slot that is empty (with a new record) or holds a record without a view; false
    // when all 256 are taken.
    bool TakeSlot(CSndDoc* doc);
    void ReleaseSlot();
    void CreateOwnedWindows();
    void ApplyModeDefaults(CSoundIn* engine, int mode, double fs);
    void ApplyModeRows(CSoundIn* engine, int mode, double fs);
    void ApplyChannels(CSoundIn* engine, int mode);
    void ApplyReadouts(CSoundIn* engine, int mode);
    void ApplyMarkers();
    static void ApplyTimeScaling(CPlotXYMapping& m);
    const CAxisProp* ModeAxis(int mode) const;
    CAxisProp* ModeAxis(int mode);
    int MeasurementCurveCount() const;
    int IRSwitch(int code) const { return m_nIRSwitch[code - 256]; }
    void BindBandDisplay();
    void OnRefreshTick();
    void OnStartupActions();
    void OnTitleTick();
    void OnMp3Tick();
    void OnDeviceTick();
    void OnFrontPanelTick();
    void ApplyColorScheme(bool fromEngineTable, bool monochrome);
    void PrintPage(CDC* pDC);

    // Value read-outs: the ring of value records, the first copy, the live copy and its snapshot.
    void EnsureValueRecords();
    void FillValueRecord(CValueRecord& rec, bool interpolated);
    // The smallest and largest block energy of a channel since the measurement's last reset (0 before
    // the first block).
    void TrackLeqExtremes(int channel, double energy, double* minimum, double* maximum);
    double m_dLeqMin[64] = {};
    double m_dLeqMax[64] = {};
    int64_t m_nLeqSamplesSeen = INT64_MAX; // the first tick starts afresh
    void UpdatePitchDeviation();
    std::unique_ptr<CValueRecord[]> m_pValueRing;
    std::unique_ptr<CValueRecord> m_pValueFirst;
    std::unique_ptr<CLiveValueRecord> m_pValueLive;
    std::unique_ptr<CLiveValueRecord> m_pValueSnapshot;
    std::atomic<int> m_nValueIndex{0}; // advanced by the refresh tick; report threads watch it
    int m_nValuePrevIndex = 0;
    std::unique_ptr<CTonalityDIN45681> m_pTonality;
    TonalityResult m_tonalityResult;

    CSndDoc* m_pSlotDoc = nullptr;
    // The view's audio file analyser, made by the file-evaluation neighbour (null without it).
    CViewFileEvaluationState* m_pWaveAnalyzer = nullptr;
    int m_nSuspendSaved = 0;
    int m_nSuspendDepth = 0;
    // Written on the views' thread; the LAN receivers' threads read it.
    static std::atomic<CSndView*> s_pCurrentView;
    static std::atomic<HWND> s_hCurrentViewWindow;

    // --- DSP filter commands and microphone correction presets
public:
    // One capsule of the MTG low-noise correction: its menu command, serial text and resonance.
    struct MicCapsulePreset {
        UINT id;
        const char* text;
        double gain_dB;
        double frequency;
        double q;
    };
    static constexpr int kResponsePoints = 2048;
    // The capsules in menu order, and the one a command selects (null for another id).
    static const MicCapsulePreset* GetMicCapsulePresets(int* count);
    static const MicCapsulePreset* FindMicCapsulePreset(UINT id);
    // Filter k (0-9) of an array: the designer on channel 0's values, on OK copied into all 64 channels.
    void EditFreeFilter(int k, CDspFilterArray& filters);
    void EditEqualizerFilter(int k, CDspFilterArray& filters);
    // The response of channel 0's enabled free filters (and equalizers) in the response dialog.
    void ShowTotalResponse(CDspFilterArray& filters, bool withEqualizers);
    void ShowEqualizerResponse(CDspFilterArray& filters);
    // kResponsePoints points x[i] = i fs / kResponsePoints (up to fs) and the product of the magnitudes
    // of channel 0's enabled filters of the kinds asked for (1.0 without any).
    static void ComputeTotalResponse(CDspFilterArray& filters, double fs, bool freeFilters, bool equalizers,
                                     float* x, float* y);
    // The hum filter's advice when the FFT resolution is coarser than a tenth of the base frequency;
    // empty when it is fine or the base is 0 or below.
    static CString HumResolutionMessage(unsigned sampleRate, int fftSize, double baseFrequency);
    void EditHumFilter();
    void EditDelay();
    void EditChannelMerge();
    void EditRiaa();
    // kind 1 third octave, 0 octave.
    void EditBandFilter(int kind);
    void SavePostFilters();
    void LoadPostFilters();
    // The preview's curve into overlay slot 0 under the name, shown as a frequency-domain curve.
    void CopyPreviewAsOverlay(const CPlotEngine& preview, const CString& name);

protected:
    void ShowResponse(CDspFilterArray& filters, bool freeFilters, bool equalizers);
    afx_msg void OnDspToggle(UINT id);
    afx_msg void OnUpdateDspToggle(CCmdUI* pCmdUI);
    afx_msg void OnMicCapsulePreset(UINT id);
    afx_msg void OnUpdateMicCapsulePreset(CCmdUI* pCmdUI);
    afx_msg void OnEditEngineFreeFilter(UINT id);
    afx_msg void OnEditEngineEqualizer(UINT id);
    afx_msg void OnEditPostFreeFilter(UINT id);
    afx_msg void OnEditPostEqualizer(UINT id);
    afx_msg void OnDspResponse(UINT id);
    afx_msg void OnUpdateFilterCheck(CCmdUI* pCmdUI);
    afx_msg void OnDspDialog(UINT id);
    afx_msg void OnUpdateDspDialog(CCmdUI* pCmdUI);
    afx_msg void OnSavePostFilters();
    afx_msg void OnLoadPostFilters();

    // --- impulse-response plug-in and measurement assistants (room acoustics' code, reached through
    // CViewImpulseNeighbour; these are the view's forwarders and the state the display reads)
public:
    static constexpr UINT kMsgAssistantFinished = 0x406;
    static constexpr UINT kMsgChirpFinished = 0x41C;
    static constexpr UINT kMsgIRPlugIn = 0x40E;
    // The parameters of the last re-processing; any difference makes the next one evaluate again.
    struct IRProcessParams {
        int changeNumber = 0, mode = 0, fftSize = 0, windowType = 0, offset = 0, smoothing = 0;
        double smoothingFraction = 0.0, startLevel = 0.0, stopLevel = 0.0;
        int points = 0;
        double timeWindow = 0.0, fMin = 0.0, fMax = 0.0;
        int length = 0;
        bool operator==(const IRProcessParams& o) const;
        bool operator!=(const IRProcessParams& o) const { return !(*this == o); }
    };
    int IsIRPlotMode() const;
    int IsIRTimePlotMode() const;
    int IsIRFrequencyPlotMode() const;
    static int IsIRPlotMode(int mode);
    static int IsIRTimePlotMode(int mode);
    static int IsIRFrequencyPlotMode(int mode);
    void TakeCurrentImpulseResponse(int decayMethod);
    int LoadImpulseResponseWave(const CString& path, int quiet, int maxFrames);
    int LoadImpulseResponseText(const CString& path);
    void LoadImpulseResponseFile();
    int SaveImpulseRespWav(const CString& path);
    // Makes this view's buffer a copy of the other's.
    void SetImpulseResponse(const CResultBuffer& buffer);
    void ProcessImpulseResponse();
    bool IRNeedsReprocessing(const IRProcessParams& params) const;
    void UpdateDecayFitLines();
    // The names the view's draw path knows these steps by.
    void UpdateImpulseResponseView() { ProcessImpulseResponse(); }
    void DrawRoomAcousticsLayer() { UpdateDecayFitLines(); }
    // The wave file's frames from firstSample on, at most count of them when count is above 0.
    int LoadImpulseFile(const CString& path, int firstSample, int count);
    // The buffer's fields into the members the display, the STI analysis and the 3-D view read.
    void SyncImpulseResponseMembers();
    void SyncImpulseRecord();
    // Points the plot at the processed curves of the impulse-response modes.
    void BindImpulseResponseData();
    // The view's time selection: the shown measure rectangle over a time x axis, its left and right
    // edges in seconds (t0 <= t1). False when the view holds none.
    bool GetTimeSelection(double& t0, double& t1) const;
    // The response: name, padded size (count; 0 = none), change number (m_word1), sample rate (value),
    // channels (columns), length per channel (m_word2), capacity, samples channel after channel, decay
    // method (flag).
    CResultBuffer m_IRBuffer;
    // Channel 1 of the response as the plot's spectrogram and 3-D waterfall read it (the plot points at
    // it in the impulse-response modes); its serial is the buffer's change number.
    CPlotImpulseRecord m_IRRecord;
    int m_nIRShown[kIRSwitches] = {};
    int m_nIRLastEvalLength = -1;
    int m_nIRFFTSize = 0;
    int m_nIRBandAnalysis = 1;
    int m_nIRNarrowKind = 0; // 0 off, 1 octave, 3 third octave
    double m_dIRNarrowCentre = 0.0;
    int m_bIRLoadingFile = 0;
    int m_nIRSeenMeasurement = 0;
    // Raised by the narrow-band choice and by the report jobs' threads; cleared by the view's thread as it
    // evaluates anew.
    std::atomic<int> m_nIRForce{0};
    IRProcessParams m_IRLast;
    std::vector<float> m_IRWork; // channels x m_nIRWorkStride
    std::vector<float> m_IRWindow;
    int m_nIRWorkStride = 0;
    int m_nIRPoints = 0;
    int m_nIRWindowSize = 0;
    int m_nIRWindowKind = -1;
    int m_nIRFitLineFirstId = 0; // the decay plot's three fit-line elements: their first id
    // The assistant of this view: its thread (null when none runs), its state word (0 running, -1 stop
    // asked for, 2 ended), the report folder and the report name.
    std::atomic<HANDLE> m_hAssistantThread{nullptr};
    // Shared with the run, which may outlive the view when a box of it is still open at the view's end.
    std::shared_ptr<std::atomic<int>> m_pAssistantState = std::make_shared<std::atomic<int>>(2);
    HANDLE m_hAssistantJoin = nullptr; // closed after the run has ended
    // What the progress window shows of the run (made by the start command; kept with the view, so that
    // the window may read it as long as it exists).
    std::shared_ptr<CAssistantProgress> m_pAssistantProgress;
    // The view's end: asks a running assistant to stop and waits 2 s, 2 s and 4 s for its end.
    void StopAssistant();
    CString m_strReportFolder;
    CString m_strReportName;
    int IsAssistantRunning() const { return m_hAssistantThread.load() != nullptr; }
    // Command 32825, also run by the report runs.
    afx_msg void OnIRUseCurrentMeasurement();

protected:
    afx_msg void OnImpulseCommand(UINT id);
    afx_msg void OnUpdateImpulseCommand(CCmdUI* pCmdUI);
    afx_msg void OnWizardSone();
    // The wall-attenuation assistant (32977) and the reverberation assistant (32894).
    afx_msg void OnWizardAttenuation();
    afx_msg void OnReverbAssistant();
    // The automated room reports "via Impulse" (32990) and "via Noise" (32991), forwarded to the room
    // projects' handlers; disabled until those are installed.
    afx_msg void OnReverbImpulseReport();
    afx_msg void OnReverbNoiseReport();
    afx_msg void OnUpdateReverbReport(CCmdUI* pCmdUI);
    afx_msg LRESULT OnAssistantFinished(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnChirpFinished(WPARAM wParam, LPARAM lParam); // 0x41C
    afx_msg LRESULT OnIRPlugInMessage(WPARAM wParam, LPARAM lParam);

    // --- recorder of the room-acoustics wizard
public:
    // Starts the engine's recorder into the wave file; the running flag is set when it started. 0.
    int StartRecording(const CString& path);
    // Only while the flag is set: clears it, lets the last blocks in (300 ms) and stops the recorder.
    void StopRecording();
    // The same two under the names the room-acoustics wizard knows them by.
    int StartWaveRecording(const CString& path);
    void StopWaveRecording();

protected:
    // "64-bit FFT" and "Audio recorder" only show the state.
    afx_msg void OnStateOnly();
    afx_msg void OnUpdateStateOnly(CCmdUI* pCmdUI);

    // --- plug-in, input driver and analyser commands
public:
    // The FFT size of the tonality view: 16384 for a size outside 16384 ... 65535.
    static int TonalityFFTSize(int size);

protected:
    // Stops, closes, switches the capture mode between mode and 0, (re)opens and starts.
    void SwitchCaptureMode(int mode, bool reopen);
    // The application's simple operation (its expert mode off); false without an application.
    static bool IsSimpleOperation();
    afx_msg void OnExternalInputDriver();
    afx_msg void OnSelectASIO();
    afx_msg void OnUpdateCaptureMode(CCmdUI* pCmdUI);
    afx_msg void OnConfigureASIO();
    afx_msg void OnASIOGenerator(UINT id);
    afx_msg void OnTonality();
    afx_msg void OnUpdateTonality(CCmdUI* pCmdUI);
    afx_msg void OnShowResults();
    afx_msg void OnShowMarker();
    afx_msg void OnVectorscopeSettings();
    afx_msg void OnUpdateVectorscopeSettings(CCmdUI* pCmdUI);

    // --- phonetogram commands on the engine's tone analyser
protected:
    afx_msg void OnLoadPhonetogram();
    afx_msg void OnSavePhonetogram();
    afx_msg void OnToneDisplayMode(UINT id);
    afx_msg void OnUpdateToneDisplayMode(CCmdUI* pCmdUI);
    afx_msg void OnDeleteLastTone();
    afx_msg void OnToneSettings();

    // --- writers of the export files (into a text file the caller has opened)
public:
    // Date line, sample rate and FFT length, averages, window and weighting, DC filter.
    static void WriteLogHeader(FILE* file);
    // "inband_level[dB]\t" and the band centres.
    static void WriteBandHeader(FILE* file, const CBandMeterRecord& record);
    // The in-band level and each channel's band levels in dB, bands without a value left out.
    static void WriteBandLevelRow(FILE* file, const CBandMeterRecord& record);
    // One line per point at x = i step: one channel "%f %f", two channels "%f Hz %f %f "; the power
    // values as 10 log10 when dB.
    static void WriteSpectrumRows(FILE* file, const float* first, const float* second, int points,
                                  double step, bool dB);

    // --- speech intelligibility commands
public:
    // The program-wide signal-to-noise table of the octaves 125 Hz ... 8 kHz.
    static CSTI_SNR& GetSTISnrTable();
    // The view's STI analyser (made at the first use; its STI is negative until a result exists).
    CSTIAnalyzer& GetSTIAnalyzer();
    bool HasSTIResult() const;
    // A band's text in the noise table: "%.1f", or "--" for no value; read back with a comma taken as
    // the decimal point, "--" as no value and anything else by atof.
    static CString FormatSnrText(const CSTI_SNR& table, int band);
    static void ParseSnrText(const CString& text, CSTI_SNR& table, int band);

protected:
    static void ShowSTINotAvailable();
    afx_msg void OnCalcSTI();
    afx_msg void OnDisplaySTI();
    afx_msg void OnSaveSTIResults();
    afx_msg void OnEditSTISnr();
    afx_msg void OnUpdateEditSTISnr(CCmdUI* pCmdUI);
    struct STIAnalyzerDeleter {
        void operator()(CSTIAnalyzer* analyzer) const;
    };
    std::unique_ptr<CSTIAnalyzer, STIAnalyzerDeleter> m_pSTIAnalyzer;

    // --- 3-D waterfall commands
public:
    // The logo file opens and its first bytes (at most 4,096 read) are a JPEG start of image.
    static bool CheckWaterfallLogo(const CString& path);
    // The first problem of a waterfall axis set-up, or empty when it is valid.
    static CString ValidateWaterfallSettings(double xMin, double xMax, double yMin, double yMax);
    void ToggleWaterfall3D();
    void ToggleImpulse3D();
    void EditWaterfallSettings();
    CAppForm* GetWaterfallWindow() const { return m_pWaterfall.get(); }

protected:
    void ApplyImpulse3D();
    afx_msg void OnToggleWaterfall3D();
    afx_msg void OnToggleImpulse3D();
    afx_msg void OnImpulse3DSwitch(UINT id);
    afx_msg void OnEditWaterfallSettings();
    afx_msg void OnWaterfallScreenshot();
    // 0x40F from the 3-D window (right click or double click): the settings of the impulse waterfall,
    // else a picture of the window.
    afx_msg LRESULT OnWaterfallClick(WPARAM wParam, LPARAM lParam);
    struct WaterfallDeleter {
        void operator()(CAppForm* form) const;
    };
    std::unique_ptr<CAppForm, WaterfallDeleter> m_pWaterfall;

    // --- the room-acoustics window: the first channel's results handed to it by every drawn tick (the
    // window writes its texts again only when they changed)
public:
    void UpdateRoomAcousticWindow();
    CRoomAcousticValues m_roomAcousticValues;

    // --- STIPA window refresh, phonetogram switch and STIPA commands
public:
    // The STIPA results window from the engine's STIPA analyser (every drawn tick; views without the
    // window skip it).
    void UpdateStipaWindow();
    // "STIPA 2003", "RASTI", "NTI-STIPA", "STIPA 2011", "STIPA 2013" for methods 0 to 4.
    static const char* GetStipaMethodName(int method);
    // The mixer the phonetogram opens: the first of the two USB microphones, else the first; -1 for none.
    static int FindPhonetogramMixer(const CString* mixers, int count);

protected:
    afx_msg void OnPhonetogram();
    afx_msg void OnUpdatePhonetogram(CCmdUI* pCmdUI);
    afx_msg void OnToggleStipaWindow();
    afx_msg void OnUpdateToggleStipaWindow(CCmdUI* pCmdUI);
    afx_msg void OnEditStipaBackgroundNoise();
    afx_msg void OnUpdateEditStipaBackgroundNoise(CCmdUI* pCmdUI);

    // Analyser commands: reverberation plots, musical notes, time correlation, demodulator, wow and
    // flutter, noise generator, export data, DIN 15905.
public:
    // The export file: the set-up header when asked, then the curves, or the band levels of a bar view.
    // False when the file cannot be written.
    bool ExportMeasurementData(const CString& path, bool header);
    // The band levels of the bar view's analysers (linear; the empty mark for a band without a meter),
    // the centres and the in-band level; false without bands.
    bool FillBandExportRecord(CBandMeterRecord& record) const;
    // The export's include-header flag and the noise generator's alternating mute, program-wide.
    static int s_bExportHeader;
    static int s_bNoiseMute;

protected:
    int m_nReverbPlotKind = 0; // 0 energy decay, 1 octave, 3 third octave
    afx_msg void OnReverbPlot(UINT id);
    afx_msg void OnUpdateReverbPlot(CCmdUI* pCmdUI);
    afx_msg void OnMusicalNotes();
    afx_msg void OnUpdateMusicalNotes(CCmdUI* pCmdUI);
    afx_msg void OnTimeCorrelation();
    afx_msg void OnDemodulator();
    afx_msg void OnWowFlutter();
    afx_msg void OnUpdateWowFlutter(CCmdUI* pCmdUI);
    afx_msg void OnNoiseGenerator();
    afx_msg void OnConfigureInputDriver();
    afx_msg void OnUpdateConfigureInputDriver(CCmdUI* pCmdUI);
    afx_msg void OnExportData();
    afx_msg void OnDIN15905(UINT id);
    afx_msg void OnUpdateDIN15905(CCmdUI* pCmdUI);

    // The impulse waterfall's axes and time settings in the plot, and the 3-D window's camera.
public:
    struct WaterfallCamera {
        float rotX = 0, rotY = 0, posX = 0, posY = 0, posZ = 0;
    };
    WaterfallCamera GetWaterfallCamera() const;
    void SetWaterfallCamera(const WaterfallCamera& camera);
    // Raised to a new random value when the shown data changes (the impulse evaluation compares it).
    int m_nDataVersion = 0;

protected:
    void CopyWaterfallAxesToPlot();

public:
    // --- level measurement: band analyser and loudness, long-term level logging, level monitor
    // The level monitor: kind 0 applies without the dialog, 1 with it, 100 only switches the mode on; a
    // record given (from a LAN master) is applied as it stands.
    void ConfigureLevelMonitor(int kind, int keepViewMode, const CLevelMonitor_settings* record = nullptr);
    void ApplyLevelMonitorSettings(const CLevelMonitor_settings& settings);
    void ReadLevelMonitorSettings(CLevelMonitor_settings& settings) const;
    void ApplyRemoteLevelMonitorSettings(const CLevelMonitor_settings& settings);
    // The LAN's receiving operation: the 104-byte record; false (nothing changes) when it is refused.
    bool SetupLevelMonitor(const unsigned char* data, size_t size);
    int IsLevelMonitorMode() const;
    void PauseDisplay();
    void ResumeDisplay();
    // The long-term level logging of the channel analysers; noForward 1: another running instance is
    // not told.
    void StartSPLLongterm(int noForward);
    void StopSPLLongterm(int noForward);
    int GetSPLChannelCount() const;
    // Saves the measurement of every SPL channel into the folder (the first channel in the folder itself,
    // the others in its channel sub-folders); the number of channels written.
    int SaveSPLMeasurement(const CString& folder);
    afx_msg void OnSaveSPL();
    // The measuring-range calibration: the channel's wideband level in dB read every 150 ms until two
    // readings differ by no more than the tolerance or the time-out (s) is reached; the last reading.
    double WaitForStableLevel(int channel, double tolerance_dB, double timeout_s);
    afx_msg void OnShowSensitivity();
    afx_msg void OnEnterSensitivity();
    afx_msg void OnSaveCalibration();
    // The USB microphone's stored serial number with the sensitivity, and the reset of that number.
    afx_msg void OnShowUSBMicInfo();
    afx_msg void OnResetUSBMicSerial();
    // --- calibration of all measuring ranges against a reference signal, the measurement of all ranges
    // and the input mixer's level curve (its own thread; the view's destruction cancels it and waits).
    afx_msg void OnCalibrateAllRanges(); // 33131
    afx_msg void OnMeasureAllRanges();   // 33225
    afx_msg void OnMeasureMixer();       // 33133
    void MeasureMixer();                 // the mixer thread's body
    void StopMixerMeasurement();
    // The mixer measurement: 0 running, below 0 cancel requested, 2 ended (or never started).
    std::atomic<int> m_nMixerState{2};
    CWinThread* m_pMixerThread = nullptr;
    std::shared_ptr<CAssistantProgress> m_pMixerProgress;
    // The waits of the calibration commands and the mixer measurement; tests replace them.
    static void (*s_pfnCalibrationWait)(DWORD ms);
    // The export of a level (33214) or reverberation (33215) measurement's folder into a zip archive.
    afx_msg void OnExportLevelMeasurement();
    afx_msg void OnExportReverbMeasurement();
    void ExportMeasurement(bool reverb);
    afx_msg void OnViewSPLResults();
    afx_msg void OnUpdateSaveSPL(CCmdUI* pCmdUI);
    afx_msg void OnUpdateViewSPLResults(CCmdUI* pCmdUI);
    // The RTA text logger's file and interval in the application's station settings (read from the
    // station settings file first); nothing without an application.
    afx_msg void OnRTATextLogger();
    afx_msg void OnOctaveRTA();
    afx_msg void OnThirdOctaveRTA();
    afx_msg void OnNthOctaveRTA();
    afx_msg void OnTimeWeighting(UINT id);
    afx_msg void OnLoudness();
    afx_msg void OnSpecificLoudness();
    afx_msg void OnUpdateOctaveRTA(CCmdUI* pCmdUI);
    afx_msg void OnUpdateThirdOctaveRTA(CCmdUI* pCmdUI);
    afx_msg void OnUpdateNthOctaveRTA(CCmdUI* pCmdUI);
    afx_msg void OnUpdateTimeWeighting(CCmdUI* pCmdUI);
    afx_msg void OnUpdateLoudness(CCmdUI* pCmdUI);
    afx_msg void OnLevelMonitor();
    afx_msg void OnConfigureLevelMeasurement();
    afx_msg void OnApplyLevelMonitorFile();
    afx_msg void OnUpdateLevelMonitor(CCmdUI* pCmdUI);
    afx_msg void OnStartSPL() { StartSPLLongterm(0); }
    afx_msg void OnStartSPLNoForward() { StartSPLLongterm(1); }
    afx_msg void OnStopSPL() { StopSPLLongterm(0); }
    afx_msg void OnStopSPLNoForward() { StopSPLLongterm(1); }
    afx_msg void OnDelayedStart();
    afx_msg void OnUpdateStartSPL(CCmdUI* pCmdUI);
    afx_msg void OnUpdateStopSPL(CCmdUI* pCmdUI);
    // Set while this view started the logging; above 0 once a stop was asked for.
    int m_bSPLStartedHere = 0;
    int m_nSPLStopRequest = 0;

    // --- finished long-term measurements (popup "Langzeitmessung"): the handlers forward to the logger
    // neighbour, which holds their bodies; without it the commands are disabled.
    afx_msg void OnLongtermOverallReport();         // 33136
    afx_msg void OnLongtermLoadMeasurement();       // 33137
    afx_msg void OnLongtermShowReports();           // 33138
    afx_msg void OnLongtermCopyMeasurement();       // 33139
    afx_msg void OnLongtermDeleteMeasurement();     // 33140
    afx_msg void OnLongtermAllReports();            // 33175
    afx_msg void OnLongtermDailyProtocols();        // 33176
    afx_msg void OnLongtermAdjustInterval();        // 33177
    afx_msg void OnPluginsLongtermReportTimespan(); // 33296
    afx_msg void OnUpdateLongtermCommand(CCmdUI* pCmdUI);
    // Opens the statistics file in a new measurement window (through the application's pending
    // command); 0.
    int openInNewWindow(const CString& path);
    // Loading a saved level measurement: 33074 a measurement folder, 33134 a statistics file, each opened
    // in a new window; 33121 loads the file the application holds for the new window.
    afx_msg void OnLoadSPLMeasurement();
    afx_msg void OnLoadSPLFile();
    afx_msg void OnLoadSPLIntoWindow();
    // Loads the file into channel 0 and the files of the same name in the channel folders beside it
    // into the other channels, then sets every measurement view of the document up for them; the
    // number of channels loaded (those before a failed one stay loaded).
    int LoadSPLChannelFiles(const CString& path);
    // One view's set-up for n loaded channels: the level viewer's curves, or with a frequency axis the
    // band table's x range and the band levels' y range.
    void ShowLoadedSPLChannels(int n);
    // The remote command that loads the statistics files of the test folder ("QVX" in the temporary
    // folder) one after another.
    static constexpr int RC_LOAD_TEST_SPL_FILE = 100010;
    void loadNextTestSplFile();
    // The progress window of the long-term commands, made on first use.
    CProgressDlg* GetProgressDlg();
    std::unique_ptr<CProgressDlg> m_progressDlg;

public:
    // --- building-acoustics commands of the measurement menu (sound insulation, floor coverings, sound
    // power, multiplot), each opening its dialog through the building-acoustics neighbour.
    static constexpr int kBuildingAcousticsCommandCount = 13;
    static const UINT kBuildingAcousticsCommands[kBuildingAcousticsCommandCount];
    afx_msg void OnBuildingAcoustics(UINT id);
    afx_msg void OnUpdateBuildingAcoustics(CCmdUI* pCmdUI);

public:
    // --- report commands of a level measurement: the level report (its vibrometer form too), the
    // sound-power report of an enveloping surface and the average over several measuring positions.
    // The report threads are the noise reports' (CViewReportNeighbour); the level and sound-power
    // threads drive this view through its remote-control operations.
    afx_msg void OnLevelReport();
    afx_msg void OnSoundPowerReport();
    afx_msg void OnStatistics();
    afx_msg void OnUpdateReportCommand(CCmdUI* pCmdUI);
    void StartAverageLevelReport();
    // Asks a running report thread to stop and waits for its end, answering what it sends meanwhile.
    void StopReportThread();
    // The end message of the averaged level report, which the view answers doing nothing (as it
    // answers the impulse-response plug-ins' message of the same number).
    static constexpr UINT kMsgAverageLevelReport = 0x40E;
    // The folder and page name of the report being written; the running report thread (null when
    // none), which clears it at its end; the stop word, cleared before a report thread starts.
    CString m_reportFolder;
    CString m_reportFileName;
    std::atomic<CWinThread*> m_reportThread{nullptr};
    std::atomic<int> m_reportStop{0};
    // What the progress window of a report shows: caption, position 0 .. 100, state word (1 while a
    // report runs), shown; the view's progress window follows it while the report thread runs.
    CReportProgress m_reportProgress;
    // The statistics jobs: 0 the reverberation average, 1 the averaged level report.
    std::unique_ptr<CReverbStatisticsJob> m_statisticsJobs[2];
    // The level-measurement place and names as the report command found them (taken on this thread for
    // the report thread).
    CWizardLevel_settings m_reportWizard;

private:
    CWinThread* m_pReportJoin = nullptr; // the last report thread, joined before the next start

public:
    // --- calibration: the level calibration dialogs, the quick and vibration calibrations, the shift to
    // a given reference and the telephone loudness ratings
    // What the calibration dialogs read of the view: the engine's block values of an input channel
    // (after the channel's calibration), the view's channel records and the generator matrix.
    bool GetChannelReading(int channel, double* rms, double* zeroPeak, double* peakPeak) override;
    Cchannel_settings_array* GetReadingChannels() override;
    CGeneratorMatrix* GetReadingGeneratorMatrix() override;
    void RefreshGeneratorControls() override;
    // 1 to go on, or -1 after telling the user why the level cannot be calibrated against the reference.
    int CheckCalibrationLevel(float level, float reference, int skip);
    // Shifts the calibration so that channel 1 reads the reference (dB); flags 1 show the dialog, 2 save,
    // 4 disable, 8 skip the level checks. A span above 0 centres a level axis of that span.
    void CalibrateTo(double reference, double span, int flags);
    // The present level of a channel in dB as the calibrations compare it with a reference.
    double GetCalibrationLevel(int channel);
    // Fills the live spectrum of the shown rating and its text (called with the level read-outs).
    void UpdateLoudnessRatingText();
    // "SLR=..." or "RLR=..." while a rating display is on, else empty.
    CString m_strLoudnessRating;
    // The two rating displays (program-wide; at most one is on).
    static int s_bSLRDisplay;
    static int s_bRLRDisplay;
    afx_msg void OnQuickCalibration();
    afx_msg void OnCalibrateLevels();
    afx_msg void OnLoudnessCommand(UINT id);
    afx_msg void OnUpdateLoudnessCommand(CCmdUI* pCmdUI);

private:
    void VibrationCalibration();
    // The quick calibration's prompt run modally. A set-up that comes while it is open (the start-up of a
    // slave instance, a LAN command) closes this measurement window under it: the view's end then ends
    // the prompt as by Cancel, and false says that nothing of the view may be touched any more.
    struct OpenPrompt {
        CDialog* dialog;
        bool viewClosed;
        OpenPrompt* outer;
    };
    bool RunCalibrationPrompt(CDialog& dlg, INT_PTR* answer);
    OpenPrompt* m_pOpenPrompt = nullptr;
    // The channel of the quick and vibration calibrations.
    int CalibrationChannelIndex() const;
    // Writes the calibration into the user's default.cal (with the input channel settings first).
    void SaveQuickCalibration(double offset_dB, bool withChannelSettings);

public:
    // Set once one of the two device warnings was shown: at most one is shown per program run.
    static int s_bDeviceWarningShown;
    // The view's audio file analyser (null without the file-evaluation neighbour).
    CViewFileEvaluationState* GetWaveAnalyzer() const { return m_pWaveAnalyzer; }

    // --- the time range of the level-time view (the measure rectangle over the time axis) and the
    // evaluations of the recorded audio behind it. The range itself is the view's; playing, rendering and
    // evaluating it are the file-evaluation neighbour's (the handlers forward to it).
    static constexpr UINT kMsgAudioOutClosed = 0x419;
    static constexpr int kTagPlayPositionLine = 2011;
    int GetRangeChannel() const;
    double GetRangeStart() const;
    double GetRangeEnd() const;
    void SetRangeStart(double t);
    void SetRangeEnd(double t);
    int GetChannelCountAtLeastOne() const;
    // The rectangle of the range (made when missing; the plot draws it).
    CMeasureRect& GetRangeRect();
    // 1 when the range is usable (a code of 0 or more then starts the rendering), else 0 after the
    // message 1000738.
    int RunRangeEvaluation(int code);
    void RenderRange(double start, double end, double gain, int code, int channel);
    // The play line (tag 2011) at the playback position, hidden while nothing plays.
    void UpdatePlayPositionLine();
    // The plot's x units per second, and the x of the plot cursor.
    double GetRangeUnitFactor() const;
    CString m_strRangeLength;
    afx_msg void OnSelectAll();
    afx_msg void OnUpdateSelectAll(CCmdUI* pCmdUI);
    afx_msg void OnSetRangeLength();
    afx_msg void OnSetRangeToPeak();
    afx_msg void OnShowTime();
    afx_msg void OnRangeEvaluationCommand(UINT id);
    afx_msg void OnPlayRangeNormalized();
    afx_msg void OnPlayMarker();
    afx_msg void OnFFTSetup();
    afx_msg void OnSpectrogramSetup();
    afx_msg void OnRangeZoom();
    afx_msg void OnImpulsivenessRange();
    afx_msg void OnStationaryLoudness();
    afx_msg void OnUpdateRangeCommand(CCmdUI* pCmdUI);
    afx_msg LRESULT OnNotifyAudioOut_close(WPARAM wParam, LPARAM lParam);
    // The range evaluation code of a one-line range command, -1 for other ids.
    static int RangeEvaluationCode(UINT id);

    // --- the level-time view's exports, low-frequency reports and time markers (snd_view_level_time.cpp):
    // the handlers forward to the file-evaluation neighbour, which works on the channels' statistics.
    static constexpr UINT kMsgMarkerDragEnd = 0x413;
    static constexpr UINT kMsgMarkerDblClick = 0x414;
    static constexpr UINT kMsgMarkerAllow = 0x415;
    static constexpr UINT kMsgMarkerDblClick2 = 0x416;
    afx_msg void OnExportRangeFloat();
    afx_msg void OnExportRangeSpectraAllChannels();
    afx_msg void OnExportRangeMeasurement();
    afx_msg void OnReportDIN45680_2020();
    afx_msg void OnReportDIN45680_1997();
    afx_msg void OnAddExcludeMarker();
    afx_msg void OnAddIncludeMarker();
    afx_msg void OnAddGainMarker();
    afx_msg void OnRenameMarker();
    afx_msg void OnSetMarkerTime();
    afx_msg void OnMarkerOverview();
    afx_msg void OnLoudnessVersusRPM();
    afx_msg void OnSweepOfWaveFile();
    afx_msg void OnSweepDetectorConfig();
    afx_msg void OnUpdateLevelTimeCommand(CCmdUI* pCmdUI);
    afx_msg LRESULT OnNotifyGDIO_drag_end(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNotifyGDIO_dbl_click(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNotifyGDIO_allow(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNotifyGDIO_dbl_click2(WPARAM wParam, LPARAM lParam);
    // The marker bars over the level-time plot, before each redraw.
    void DrawTimeMarkers();
    // Raised by every update of the view and every marker notification; the bars are laid out again
    // when it is raised or the plot area differs from the one of their last layout.
    int m_bDataChanged = 1;
    CMarkerPlotArea m_lastPlotArea;
    // The stored levels of the range in the data viewer (snd_view_range_levels.cpp): over time, and
    // their distribution, plain (0) or cumulated (1).
    afx_msg void OnRangeLevelCurve();
    afx_msg void OnRangeHistogram();
    afx_msg void OnRangeHistogramCumulated();
    void ShowRangeHistogram(int cumulated);

    // --- sweeps and the data logger. Their runs, files and plots are the sweep neighbour's (these
    // forward to it); the results, the run markers and the plot arrays are the view's.
    static constexpr UINT kMsgFrequencySweepDone = 0x401;
    static constexpr UINT kMsgLevelSweepDone = 0x402;
    static constexpr UINT kMsgDataloggerDone = 0x403;
    static constexpr UINT kMsgSweep2DDone = 0x405;
    // Sent by a worker: the meter reading copied on the view's thread, which writes it.
    static constexpr UINT kMsgCopyMeterRecord = 0x420;
    afx_msg void OnFrequencySweep();
    afx_msg void OnLevelSweep();
    afx_msg void OnSweep2D();
    afx_msg void OnDatalogger();
    afx_msg void OnPlotSweepResults();
    afx_msg void OnPlotHarmonics();
    afx_msg void OnCopySweepResults();
    afx_msg void OnSaveSweepResults();
    afx_msg void OnLoadSweepResults();
    afx_msg void OnUpdateSweepCommand(CCmdUI* pCmdUI);
    afx_msg LRESULT OnFrequencySweepDone(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLevelSweepDone(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSweep2DDone(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDataloggerDone(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCopyMeterRecordMessage(WPARAM wParam, LPARAM lParam);
    void StartFrequencySweep();
    void StartLevelSweep();
    void SaveSweepResults(int type);
    void WriteSweepTable(FILE* file);
    // "XVAL" and one column per curve of the view; 0 (nothing written when the file cannot be made).
    int WriteCurveTable(const CString& path);
    int SaveMeasurementArchive(const CString& path);
    int LoadMeasurementArchive(const CString& path);
    void FillSweepPlot(int kind);
    void PrepareSweepPlot();
    // The frequency-sweep plot's y range by kind: the levels (1, 5, 16, 17) share one remembered range,
    // THD+N and THD have one each, other kinds none. The range shown for the kind before is remembered
    // first; the kind's own is taken when it has one.
    void SetSweepAxisPresets(int kind);
    CAxisRangePreset m_sweepAxisPresets[3];
    int m_nSweepAxisGroup = -1; // the preset of the kind shown last, -1 none
    void LoadSweepResults(const CTHDmeterHistory& other);
    CSndView* SelectTargetWindow(const CString& title);
    // Run type 0: the point's frequency; 1: its output level in dB re 1 V; others 0.
    float GetSweepX(int runType, int point) const;
    float GetSweepValue(int kind, int point, int channel) const;
    void SetSweepValue(double value, int kind, int point, int channel);
    CString GetSweepKindLabel(int kind);
    // Grows the plot arrays (never shrinks them) to points and points x channels.
    void EnsureSweepPlotBuffers(int points, int channels);
    // The current meter reading into a fresh THD-meter result, or as a data logger sample; from another
    // thread the copy is made on the view's thread, which writes the reading.
    void CopyMeterRecord(CTHDmeterResult& result);
    void CopyMeterSnapshot(CDataloggerSnapshot& snapshot);
    // Asks the running sweep and data logger of this view to stop and waits for their end.
    void StopSweepRuns();
    // Waits for a worker thread's end (answering what it sends this thread), closes and clears it.
    void JoinSweepWorker(HANDLE& thread);
    void SetStatusText(const CString& text);
    CString GetStatusText() const;
    CTHDmeterHistory m_sweepResults;
    std::atomic<HANDLE> m_sweepThread{nullptr};
    std::atomic<HANDLE> m_dataloggerThread{nullptr};
    HANDLE m_hSweepJoin = nullptr; // the last sweep's thread, joined before the next one or at the end
    HANDLE m_hDataloggerJoin = nullptr;
    int m_sweepType = 0;
    double m_sweepLevelStep = 0.0;
    int m_savedHarmonicsFlag = 0;
    int m_dataloggerSteps = 0;
    std::vector<CDataloggerSnapshot> m_dataloggerSnapshots;
    int m_qcError = 0;
    // --- the production test: the sweep's pre-test results, the calibration the QC evaluation loads
    // for one evaluation (offset in dB and frequency-response table per channel), the run state
    static constexpr int kCalChannels = 64;
    double m_polarity[kCalChannels] = {};
    double m_routingRms[2] = {};
    int m_routingFailed = 0;
    float m_calOffset[kCalChannels] = {};
    int m_calCount[kCalChannels] = {};
    std::vector<float> m_calFrequency[kCalChannels];
    std::vector<float> m_calLevel[kCalChannels];
    int m_autoTrace = 0; // 0 manual mode, else the number of the next traced measurement
    int m_productionMode = 0;
    int m_mlsResult = -1;
    int m_mlsPassed = 0;
    CString m_mlsMessage;
    // The stored frequency-sweep levels corrected by the calibration, all kinds smoothed when the
    // engine's sweep smoothing is on.
    void CorrectSweepResults();
    // Appends the text to the sweep's log file.
    void AppendToSweepLog(const CString& text);
    // Appends "Passed::" or "failed::", the text and a line end to the QC trace log.
    void QCTrace(const CString& text, int failed);
    // The QC trace log: "QC_trace.log" in the program's data folder.
    static CString GetQCTracePath();
    afx_msg void OnProductionTestFront();
    afx_msg void OnProductionTestRun();
    std::vector<float> m_sweepPlotXBuffer; // m_pSweepX points at it
    std::vector<float> m_sweepPlotYBuffer; // m_pSweepY, channel after channel
    int m_nSweepPlotCapacityPoints = 0;
    int m_nSweepPlotCapacityChannels = 0;

private:
    void CopyMeterRecordHere(CTHDmeterResult& result);
    void CopyMeterSnapshotHere(CDataloggerSnapshot& snapshot);
    mutable std::mutex m_statusLock;
    CString m_strStatusText;

public:
    // --- remote-command interface: the view's own senders, the completion counters and their waits
    static constexpr int kCounterAutoscale = 16;
    static constexpr int kCounterNewData = 200000;
    static constexpr UINT kMsgSetSigGen = 0x40A;
    static constexpr UINT kMsgOverlay = 0x40D;
    // True once the view is closing (its assistant state -1): from then on the senders send nothing and
    // the waits return at once, so a worker inside one leaves the view before the view goes.
    bool RC_closing() const;
    // Waits up to 61 x 100 ms for the done marker, takes the record over and sends it to the handler.
    int RC_sendCMD(const CRemoteCommand* command);
    int RC_postCMD(const CRemoteCommand* command);
    // Sends the record in WM_COPYDATA (wParam 0) to another window, then marks it done.
    LRESULT RC_sendCMD_send(HWND target, const CRemoteCommand* command);
    uint64_t RC_getCounter(int type) const;
    int RC_waitCounter(int type, uint64_t target, int timeoutMs);
    int RC_waitDone(int timeoutMs);
    int RC_waitNewData(int timeoutMs);
    int RC_Y_Autoscale();
    int RC_stop();
    int RC_start();
    int RC_bufReset();
    int RC_modeFFT();
    int RC_scope();
    int RC_modeMLS();
    int RC_modeMLSPhase();
    int RC_ModeMLS_impulse();
    int RC_whiteNoise();
    int RC_pinkNoise();
    int RC_default();
    int RC_stopRTA();
    int RC_startRTA();
    int RC_setXLog(int flag);
    int RC_setYLog(int flag);
    int RC_setMute(int mute);
    int RC_setTHD(int flag);
    int RC_setFFTsize(int size);
    int RC_setMLSsize(int length);
    int RC_setWindow(int windowType);
    int RC_setWeighting(int weighting);
    int RC_setAverage(int count);
    int RC_setSampleRate(int rate);
    int RC_setSampleRate(double rate);
    int RC_setCalibrationOffset(double dB);
    int RC_setChannelMode(int mode);
    int RC_sine(double frequency);
    int RC_mls(int length);
    int RC_setLevel(double dB);
    int RC_frequencySweep(int value);
    int RC_levelSweep(int value);
    int RC_setViewMode(int mode);
    int RC_setXRange(double min, double max);
    int RC_setYRange(double min, double max);
    int RC_chirp(int size, double low, double high);
    int RC_deleteAllOverlays();
    int RC_setAsOverlay(int source, int slot);
    int RC_forceViewMode(int mode);
    double RC_getSampleRate() const;
    int RC_normalizeAt(double frequency);
    int RC_showSweepResult(int displayType);
    // Message 0x40D with the record's address: the overlay handler stores it as an overlay.
    int RC_overlayMsg(const CReportCurveRecord* record);
    int RC_plotHarmonics();
    int RC_setSigGen(CSigGen_settings* settings);
    // Has the view save "screenshot_RC.png" in the data folder and copies it to the destination; gives
    // up after kScreenshotTries copy attempts.
    int RC_screenshot(const CString& destination);
    static constexpr int kScreenshotTries = 20;
    // What the operations above use of the view.
    void NormalizeAt(double frequency);
    void ShowSweepResult(int displayType, int value);
    void RunSweep();
    // The view's 0x40A message: the generator record of RC_setSigGen, set on this thread.
    afx_msg LRESULT OnSetSigGenMessage(WPARAM wParam, LPARAM lParam);
    COPYDATASTRUCT m_RCcarrier{};
    uint64_t m_nAutoscaleCount = 0;
    uint64_t m_nNewDataCount = 0;
    int m_bSweepBusy = 0;
    // The waits' 100 ms and 300 ms sleeps; tests count them instead.
    static void (*s_pfnRCSleep)(DWORD ms);
    // The handler's steps and what it reads and writes of the view.
    struct RealTimeRow {
        int index;
        double rms, fftPeak, fftPeakPosition, fftRms, thdn, thd;
    };
    // The generator record of the remote commands, reset to its defaults for every command.
    static CSigGen_settings& RemoteSigGen();
    void RC_reinit();
    void RC_setMeasureMode(int mode);
    void DumpCurves(const CString& path);
    std::vector<RealTimeRow> m_realTimeRows; // the real-time measurement table of the current channel
    CString m_strSweepLogFile;

private:
    void RC_storeRecord(const CRemoteCommand& command);
    void RC_applyViewMode(int mode);
    void RC_sendSigGen(int launch);
    void RC_writeLevel(double value);
    void RC_writeWidebandLevel(const CRemoteCommand& c, int meter);
    void RC_writeBandLevel(const CRemoteCommand& c);
    void RC_dumpRealTimeTable();
    void RC_takeStreamPacket(const void* bytes, size_t count);
    void RC_dispatch(const CRemoteCommand& c, CSoundIn* engine, bool wasRunning, CSigGen_settings& gen);
    int RC_sendInt(int32_t code, int value);
    int RC_sendFloat(int32_t code, double a, double b = 0.0, double c = 0.0);

public:
    // --- directivity runs on the engine's turntable: the settings command starts a run on its own
    // thread, which turns the table angle by angle and copies the view's curves into the results.
    static constexpr UINT kMsgPolarFinished = 0x409;
    afx_msg void OnPolarSweepSettings();
    afx_msg void OnPolarPlotSettings();
    afx_msg void OnPolarSave();
    afx_msg void OnPolarLoad();
    afx_msg LRESULT OnPolarFinished(WPARAM wParam, LPARAM lParam);
    // Lowers the turntable's switch, stops it and waits for the run's end (the view is closing).
    void StopPolarRun();
    // The results of the last run or file; the running run's thread (null when none runs) and the
    // thread to join before the next start.
    CPolar_sweep_results m_polarResults;
    std::atomic<HANDLE> m_polarThread{nullptr};
    HANDLE m_hPolarJoin = nullptr;
    std::shared_ptr<CAssistantProgress> m_pPolarProgress;
    // The settling wait at each angle; tests replace it.
    static void (*s_pfnPolarWait)(DWORD ms);

private:
    // Fills the polar plot arrays with the plot values of the first `channels` channels.
    void FillPolarPlot(int channels);

public:
    // --- the automatic measurement report: a worker on the report thread slot drives this view through
    // its remote-control operations in a fixed sequence of measurements and leaves a page with pictures
    // and tables and a short log in the report folder. Mode bit 0: open the page at the end; bit 1:
    // keep the current settings (else the default set-up first).
    afx_msg void OnAutoSweepReportDefault(); // mode 1
    afx_msg void OnAutoSweepReportCurrent(); // mode 3
    void startAutoSweepReport(int mode);
    int m_reportMode = 0;
    CString m_reportName;
    std::shared_ptr<CAssistantProgress> m_pAutoReportProgress;
    // The report's fixed waits and polls; tests replace it.
    static void (*s_pfnAutoReportWait)(DWORD ms);

public:
    // --- the band values of the reverberation plot (mode 192), handed over from a report thread as one
    // unit on the view's thread, so a redraw sees the old or the new bands, never a mix
    // (snd_view_band_values.cpp).
    static constexpr UINT kMsgBandValues = 0x421;
    // At most the engine's band capacity; 0 when no engine.
    int RC_setBandValues(const double* centres, const float* values, int count);
    afx_msg LRESULT OnBandValuesMessage(WPARAM wParam, LPARAM lParam);
    // The y-axis title of the current mode's axis (for the modes whose title is not fixed), set on the
    // view's thread; 0 without a plot.
    static constexpr UINT kMsgYAxisTitle = 0x422;
    int RC_setYAxisTitle(const CString& title);
    afx_msg LRESULT OnYAxisTitleMessage(WPARAM wParam, LPARAM lParam);
    // The LAN master's calibration (reference and span in dB, the flags of CalibrateTo), posted to the
    // view's thread: the receiving thread does not wait for the dialog the flags may open. 0 without a
    // window.
    static constexpr UINT kMsgLanCalibrate = 0x423;
    int RC_postCalibrate(float reference, float span, int flags);
    afx_msg LRESULT OnLanCalibrateMessage(WPARAM wParam, LPARAM lParam);
    // Runs work on the view's thread, the owner of the view's, plot's and read-outs' fields: a worker
    // (an assistant, a report job) sends it there and waits, and a view thread that waits for that
    // worker answers sent messages meanwhile (StopAssistant, StopControlThread). Called on the view's
    // thread, or for a view without a window, it runs at once. 0 when it did not run (the view is
    // closing or its window is gone), else 1 (snd_view_thread_call.cpp).
    static constexpr UINT kMsgRunOnViewThread = 0x424;
    int RC_runOnViewThread(const std::function<void()>& work);
    afx_msg LRESULT OnRunOnViewThreadMessage(WPARAM wParam, LPARAM lParam);
};

// The directivity run on the view (its argument); 0.
DWORD PolarThreadProc(LPVOID view);

// The automatic measurement report on the view (its argument); 0.
UINT AutoSweepReportThreadProc(LPVOID view);
