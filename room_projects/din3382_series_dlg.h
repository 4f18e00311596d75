#pragma once
// CDIN3382SeriesDlg (dialog 31671, "Auswertung nach DIN3382-3"): the rating of a measuring line of an
// open-plan office from three series taken with the room manager along the line — pink-noise levels,
// background-noise levels and chirp responses with their reverberation results and STI. Per position
// the A-weighted levels, the octave signal-to-noise ratios and the STI with background; for the line
// the speech level per position, rD, rP, LAp4m and DL2S, written as an HTML report with two charts.
#include <memory>
#include <vector>

#include "common/controls/color_button.h"
#include "common/double_array.h"
#include "noise_reports/records/level_result.h"
#include "platform/base/cstring.h"
#include "platform/framework/arrays.h"
#include "platform/framework/dialog.h"
#include "room/open_plan_line.h"
#include "room/reverb_results.h"
#include "room/sti_result.h"

constexpr UINT IDD_DIN3382_SERIES = 31671;
constexpr int IDC_SERIES_LEVEL = 1768, IDC_SERIES_BACKGROUND = 1769, IDC_SERIES_CHIRP = 1508;
constexpr int IDC_SERIES_EVALUATE = 1617, IDC_SERIES_DEMO1 = 5, IDC_SERIES_DEMO2 = 6;
constexpr int IDC_SERIES_TEMPERATURE = 1678, IDC_SERIES_PRESSURE = 1679, IDC_SERIES_VOLUME = 1681;
constexpr int IDC_SERIES_FMIN = 198, IDC_SERIES_FMAX = 205, IDC_SERIES_RADIUS = 199, IDC_SERIES_AREA = 200;

class CDIN3382SeriesDlg : public CDialog {
public:
    explicit CDIN3382SeriesDlg(CWnd* pParent = nullptr);
    ~CDIN3382SeriesDlg() override;

    // Kind 1 the pink-noise levels, 2 the background levels, through the level wizard's room manager.
    void loadLevelSeries(int kind);
    // The chirp series through the reverberation wizard's room manager.
    void loadChirpSeries();
    // The messages of the failed checks end it; otherwise the line is evaluated and, when a report file
    // is chosen, written and opened.
    void OnEvaluate();
    // The series filled from folders (the part of the loads after the place choice); 1 when at least
    // one record was loaded.
    int fillLevelSeries(int kind, const CStringArray& folders);
    int fillChirpSeries(const CStringArray& folders);
    // false after the message of the first inconsistency.
    bool checkSeries();
    void computeSTIWithBackground();
    void computeBroadbandLevels();
    // Fits, single numbers and the two charts of the line.
    void computeLineFigures(COpenPlanLine& line, const CString& levelChart, const CString& stiChart);
    void writeReport(const CString& path);
    // The example line of nine positions (variant 1 or 2, differing in the STI values).
    void makeDemo(int variant);
    // Clears the line list, every distance and value array and the STI series.
    void clearAll();
    void updateButtonColours();

    CStringArray m_levelFolders, m_backgroundFolders, m_chirpFolders;
    std::vector<CLevelResult> m_levelSeries, m_backgroundSeries;
    CReverb_resultsArray m_reverbSeries;
    std::vector<CSTIResult> m_stiSeries;
    CDoubleArray m_levelDistance, m_levelDb, m_backgroundDistance, m_backgroundDb, m_chirpDistance,
        m_stiValue;
    std::vector<std::unique_ptr<COpenPlanLine>> m_lines;
    int m_bLevelLoaded = 0, m_bBackgroundLoaded = 0, m_bChirpLoaded = 0;
    int m_bDemo = 0;
    int m_nChannel = 0;
    double m_dTemperature = 21.0, m_dPressure = 1000.0, m_dVolume = 1000.0;
    double m_dFreqMin = 100.0, m_dFreqMax = 8000.0, m_dRadius = 1.0, m_dArea = 1.5;
    int m_nChoice = 0;
    CColorButton m_levelButton, m_backgroundButton, m_chirpButton;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnLevelSeries();
    afx_msg void OnBackgroundSeries();
    afx_msg void OnChirpSeries();
    afx_msg void OnEvaluateButton() { OnEvaluate(); }
    afx_msg void OnDemo1() { makeDemo(1); }
    afx_msg void OnDemo2() { makeDemo(2); }
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()
};

// The evaluation of command 33234: the dialog shown modally.
void RunDIN3382SeriesEvaluation(CWnd* parent);

// Registers the dialog's template (its constructor does too), for those that show every template.
void RegisterDIN3382SeriesDlgTemplate();
