#pragma once
// CImpactSoundTestDlg (dialog 1477 "Trittschallmessung"): the quick impact-sound test of floor-covering
// samples. A tapping machine stands on the sample, the first input channel measures below the test
// floor, and the window shows the sample's weighted improvement against the calibration made earlier
// with the same sample. Six samples sit on buttons; any sample can be addressed by number. Every
// measurement is kept as a record (and a recording and a report page) in the sample's folder.
#include <memory>

#include "building/material_sample.h"
#include "building/measurement_set.h"
#include "platform/base/cstring.h"
#include "platform/framework/dialog.h"

class CParamView;
class CSoundIn;

constexpr UINT IDD_IMPACT_SOUND_TEST = 1477;
constexpr int IDC_IST_DELTA_LW_GROUP = 1532;
constexpr int IDC_IST_TIME_GROUP = 749;
constexpr int IDC_IST_SAMPLE_A = 1529;
constexpr int IDC_IST_SAMPLE_B = 258;
constexpr int IDC_IST_SAMPLE_C = 259;
constexpr int IDC_IST_SAMPLE_D = 260;
constexpr int IDC_IST_SAMPLE_E = 261;
constexpr int IDC_IST_SAMPLE_F = 262;
constexpr int IDC_IST_TEMPERATURE = 1533;
constexpr int IDC_IST_HUMIDITY = 334;
constexpr int IDC_IST_MATERIAL_ID = 1536;
constexpr int IDC_IST_LOAD_SAMPLE = 1535;
constexpr int IDC_IST_EDIT_SAMPLE = 1537;
constexpr int IDC_IST_SAVE_SAMPLE_AS = 1538;
constexpr int IDC_IST_STATUS = 469;
constexpr int IDC_IST_START = 466;
constexpr int IDC_IST_RESET = 279;
constexpr int IDC_IST_SAVE_MEASUREMENT = 1447;
constexpr int IDC_IST_REPORT = 1530;
constexpr int IDC_IST_LOAD_MEASUREMENTS = 1448;
constexpr int IDC_IST_CALIBRATE = 1531;

class CImpactSoundTestDlg : public CDialog {
public:
    static constexpr int kSampleButtons = 6;
    static constexpr UINT kTimerLive = 1;
    static constexpr UINT kTimerReset = 2;
    // Commands to the main window: a new measurement window with a predefined set-up, the
    // predefined-measurements window, and the start of the level measurement.
    static constexpr UINT kPredefinedMeasurementCommand = 33100;
    static constexpr UINT kShowPredefinedCommand = 33095;
    static constexpr UINT kStartLevelMeasurementCommand = 33075;

    // Writes the default record to "QVX.cfg" and creates the folders of samples 0 ... 5.
    explicit CImpactSoundTestDlg(CWnd* pParent = nullptr);
    ~CImpactSoundTestDlg() override;

    // The material-sample folder and the file of sample n in it.
    static CString GetSampleFolder();
    static CString GetSampleFilePath(int n);
    static CString FormatSampleNumber(int n);

    void LoadSample(int n);
    void SaveSample(int n);
    void CreateSampleFolder(int n);
    void UpdateSampleButtons();
    // Matches the bands one after the other against 100 ... 3150 Hz and stores 20 lg of each matched
    // value as the next band's level (at most 16); a value that has no level keeps the band's level.
    void SetLevelsFromBands(int count, const float* centres, const float* values);

    CParamView* m_DeltaLwView = nullptr;
    CParamView* m_TimeView = nullptr;
    CMaterialSample m_Sample;
    CMeasurementSet m_MeasurementSet;
    float m_ReferenceFloor[16];
    int m_ShowLoaded = 0;
    CString m_MeasurementName;
    CString m_WavePath;
    int m_SampleIndex = -1;
    double m_Temperature = 22.0;
    double m_Humidity = 35.0;
    UINT m_MaterialID = 0;

    afx_msg void OnStart();
    afx_msg void OnReset();
    afx_msg void OnCalibrate();
    afx_msg void OnSaveMeasurement();
    afx_msg void OnReport();
    afx_msg void OnLoadSample();
    afx_msg void OnEditSample();
    afx_msg void OnSaveSampleAs();
    afx_msg void OnLoadMeasurements();
    afx_msg void OnTimer(UINT_PTR nIDEvent);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSampleA();
    afx_msg void OnSampleB();
    afx_msg void OnSampleC();
    afx_msg void OnSampleD();
    afx_msg void OnSampleE();
    afx_msg void OnSampleF();
    DECLARE_MESSAGE_MAP()

private:
    // The edit fields into the members; false when a field was refused (the user has been told).
    bool ReadFields();
    // The live levels of the first channel's analyser and the remaining measuring time.
    void UpdateLive(CSoundIn* engine);
    // The status line and the weighted improvement's display.
    void ShowSampleState();
    void SetDisplay(CParamView* view, const CString& text);
    CString MeasurementPath(const char* extension) const;
    static void SendToMainWindow(UINT command);

    std::unique_ptr<CParamView> m_DeltaLwDisplay;
    std::unique_ptr<CParamView> m_TimeDisplay;
};

// Registers the dialog's template (its constructor does too), for those that show every template.
void RegisterImpactSoundTestDlgTemplate();
