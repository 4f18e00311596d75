#pragma once
// CSoundPowerDlg (dialog 1526): the sound power of a source from measured third-octave pressure levels,
// background noise and reverberation, in a reverberation room (sub mode 1), on an enveloping surface
// over a reflecting plane (sub mode 2) or on the hemisphere of earth-moving machinery (sub mode 3). The
// measurements come from the room manager's position folders or from a set file; the evaluation writes
// an HTML report.
#include "building/building_acoustics_record.h"
#include "common/controls/color_button.h"
#include "common/controls/room_manager_record.h"
#include "platform/framework/dialog.h"

constexpr UINT IDD_SOUND_POWER = 1526;
constexpr int IDC_POWER_LEVEL = 1613;
constexpr int IDC_POWER_NOISE = 1614;
constexpr int IDC_POWER_REVERB = 1615;
constexpr int IDC_POWER_GEOMETRY = 1675;
constexpr int IDC_POWER_EVALUATE = 1617;
constexpr int IDC_POWER_LOAD = 3;
constexpr int IDC_POWER_SAVE = 4;
constexpr int IDC_POWER_DEMO = 5;
constexpr int IDC_POWER_INFO = 604;
constexpr int IDC_POWER_DESCRIPTION = 1594;
constexpr int IDC_POWER_DESCRIPTION_LABEL = 1633;
constexpr int IDC_POWER_TEMPERATURE = 1678;
constexpr int IDC_POWER_PRESSURE = 1679;
constexpr int IDC_POWER_SURFACE_GROUP = 1718;
constexpr int IDC_POWER_SURFACE_FROM_RADIUS = 1716;
constexpr int IDC_POWER_SURFACE_FROM_AREA = 1717;
constexpr int IDC_POWER_RADIUS = 199;
constexpr int IDC_POWER_RADIUS_LABEL = 684;
constexpr int IDC_POWER_RADIUS_UNIT = 1425;
constexpr int IDC_POWER_AREA = 200;
constexpr int IDC_POWER_AREA_LABEL = 685;
constexpr int IDC_POWER_AREA_UNIT = 1426;
constexpr int IDC_POWER_FREQUENCY_MIN = 198;
constexpr int IDC_POWER_FREQUENCY_MAX = 205;

class CSoundPowerDlg : public CDialog {
public:
    explicit CSoundPowerDlg(CWnd* pParent = nullptr);
    ~CSoundPowerDlg() override;

    // Kinds of SelectLevelMeasurements.
    static constexpr int kLevel = 1;
    static constexpr int kNoise = 3;

    void InitDefaults();
    virtual void ResetMeasurement();
    // The HTML report of the evaluated results at the path.
    virtual void WriteReport(CString path);

    void UpdateButtonColours();
    // The folder of the chosen position, or "" when nothing is to be loaded; the measurement folders of
    // the position go to the kind's list.
    CString SelectLevelMeasurements(CString result, int kind);
    CString SelectReverbMeasurements(CString result);

    double GetEvaluationLowerFrequency() const;
    double GetEvaluationUpperFrequency() const;
    void CalculateSoundPower();

    afx_msg void OnEvaluate();
    afx_msg void OnDemo();
    afx_msg void OnLoad();
    afx_msg void OnSave();
    afx_msg void OnInfo();
    afx_msg void OnGeometry();
    afx_msg void OnLevel();
    afx_msg void OnNoise();
    afx_msg void OnReverb();

    CBuildingAcousticsRecord m_Record;
    CStringArray m_LevelFolders;
    CStringArray m_NoiseFolders;
    CStringArray m_ReverbFolders;
    CLevelResult m_PowerBands;
    double m_PowerTotal = 0;
    double m_PowerTotalA = 0;
    CLevelResult m_CorrectedLevel;
    CLevelResultArray m_CorrectedLevels;
    double m_FrequencyMin = 50;
    double m_FrequencyMax = 10000;
    CColorButton m_LevelButton;
    CColorButton m_NoiseButton;
    CColorButton m_ReverbButton;
    CColorButton m_GeometryButton;
    int m_LevelLoaded = 0;
    int m_NoiseLoaded = 0;
    int m_ReverbLoaded = 0;
    int m_GeometryEntered = 0;
    int m_Channel = 0;
    int m_SurfaceMode = 0; // 0 surface of the hemisphere of the radius, 1 the entered area
    CString m_ReportFolder;
    double m_SurfaceRadius = 1;
    double m_SurfaceArea = 10;
    int m_SurfaceRadio = 0;

    // The places of the level and the reverberation wizard, owned by whoever opens the dialog; without
    // one the measurements cannot be selected and nothing is loaded.
    CRoomManagerRecord* m_pLevelWizard = nullptr;
    CRoomManagerRecord* m_pReverbWizard = nullptr;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // The position dialog of the place; "" when cancelled. Tests replace it.
    virtual CString SelectPosition(CRoomManagerRecord* place);

    DECLARE_MESSAGE_MAP()

private:
    CString SelectPlace(CRoomManagerRecord* place);
    // The controls' values into the members; false when one is refused.
    bool TakeControlValues();
    // The measured surface of sub modes 2 and 3, m2.
    double MeasurementSurface() const;
    // The report's description rows: each label as a level-3 heading and its value as a line.
    void WriteDescriptionTable(class CHtmlWriter& page) const;
    // The "ab"/"bis" refusal of a record without a band at fLow or fHigh; true when both are there.
    bool CheckRange(const char* name, int bands, const float* centres, double fLow, double fHigh) const;
    bool m_Initialised = false;
};

// Registers the dialog's template (its constructor does too), for those that show every template.
void RegisterSoundPowerDlgTemplate();
