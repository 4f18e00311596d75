#pragma once
// CSoundInsulationDlg (dialog 1500): airborne and impact sound insulation. It loads the measured series
// of a managed measurement place (levels of the source and the receiving room, background noise and
// reverberation of the receiving room) into the building-acoustics record, or takes typed spectra, a set
// file or the demo data, and evaluates the record into the HTML and PDF reports.
#include "building/building_acoustics_record.h"
#include "common/controls/color_button.h"
#include "common/controls/room_manager_record.h"
#include "platform/base/cstring.h"
#include "platform/framework/arrays.h"
#include "platform/framework/dialog.h"
#include "platform/graphics/bitmap.h"

constexpr UINT IDD_SOUND_INSULATION = 1500;
constexpr int IDC_INSULATION_SOURCE_GROUP = 1622;
constexpr int IDC_INSULATION_RECEIVING_GROUP = 1623;
constexpr int IDC_INSULATION_SOURCE_LEVEL = 1613;
constexpr int IDC_INSULATION_RECEIVING_LEVEL = 1614;
constexpr int IDC_INSULATION_NOISE = 1630;
constexpr int IDC_INSULATION_REVERB = 1615;
constexpr int IDC_INSULATION_WIDEBAND = 1618;
constexpr int IDC_INSULATION_GEOMETRY = 1616;
constexpr int IDC_INSULATION_EDIT_SOURCE = 1620;
constexpr int IDC_INSULATION_EDIT_RECEIVING = 1621;
constexpr int IDC_INSULATION_EDIT_NOISE = 1631;
constexpr int IDC_INSULATION_EDIT_REVERB = 1624;
constexpr int IDC_INSULATION_PARTITION_PICTURE = 1619;
constexpr int IDC_INSULATION_IMPACT_PICTURE = 1629;
constexpr int IDC_INSULATION_EVALUATE = 1617;
constexpr int IDC_INSULATION_LOAD = 3;
constexpr int IDC_INSULATION_SAVE = 4;
constexpr int IDC_INSULATION_DEMO = 5;
constexpr int IDC_INSULATION_INFO = 604;
constexpr int IDC_INSULATION_IMPORT = 1709;
constexpr int IDC_INSULATION_RANGE_GROUP = 1640;
constexpr int IDC_INSULATION_RANGE_STANDARD = 1625;
constexpr int IDC_INSULATION_RANGE_50_5000 = 1626;
constexpr int IDC_INSULATION_RANGE_50_3150 = 1627;
constexpr int IDC_INSULATION_RANGE_100_5000 = 1628;
constexpr int IDC_INSULATION_DESCRIPTION_LABEL = 1633;
constexpr int IDC_INSULATION_DESCRIPTION = 1594;
constexpr int IDC_INSULATION_STANDARD = 1668;
constexpr int IDC_INSULATION_QUANTITY = 1669;

class CSoundInsulationDlg : public CDialog {
public:
    explicit CSoundInsulationDlg(CWnd* pParent = nullptr);
    // For dialogs derived with a template of their own.
    CSoundInsulationDlg(UINT templateId, CWnd* pParent);
    ~CSoundInsulationDlg() override;

    // The record reset, the loaded flags cleared and the position counts emptied.
    virtual void Reset();
    // The "Demo" data: the example wall (airborne) or slab (impact) over a flat receiving level.
    virtual void LoadDemoData();
    // The state buttons green when their data are there, red (or grey where optional) when not.
    void UpdateButtonColors();
    // Sets the loaded flag of every series that has third-octave bands.
    void MarkLoadedData();

    afx_msg void OnGeometry();
    afx_msg void OnWidebandReverb();
    afx_msg void OnEditSourceSpectrum();
    afx_msg void OnEditReceivingSpectrum();
    afx_msg void OnEditNoiseSpectrum();
    afx_msg void OnEditReverbSpectrum();
    afx_msg void OnRange100To3150();
    afx_msg void OnRange50To5000();
    afx_msg void OnRange50To3150();
    afx_msg void OnRange100To5000();
    afx_msg void OnInfo();
    afx_msg void OnLoad();
    afx_msg void OnSave();
    afx_msg void OnDemo();
    afx_msg void OnImportMeter();
    afx_msg void OnEvaluate();
    // The spectrum dialog on the reverberation record's third-octave T20 between 50 and 5000 Hz, in s.
    int EditReverbSpectrum(CReverb_results& record);
    // The spectrum dialog on the record's third-octave bands from 50 to 5000 Hz, in dB; on OK the values
    // go back as amplitudes. Returns the dialog's changed flag (0 when cancelled).
    int EditLevelSpectrum(CLevelResult& record, CString title);

    // Room kinds of SelectLevelMeasurements.
    static constexpr int kReceivingRoom = 0;
    static constexpr int kSourceRoom = 1;
    static constexpr int kBackgroundNoise = 2;

    // The folder of the chosen position, or "" when nothing is to be loaded. With a target list the
    // folders go there and no counts are written.
    CString SelectLevelMeasurements(CString result, int kind, CStringArray* target = nullptr);
    // As above for the reverberation series; with a non-null flag the folder list stays as it is.
    CString SelectReverbMeasurements(CString result, int* keepList = nullptr);

    afx_msg void OnSourceLevel();
    afx_msg void OnReceivingLevel();
    afx_msg void OnBackgroundNoise();
    afx_msg void OnReverberation();
    void OnRxLevelCommon();
    bool HasSecondChannel() const;
    void LoadSecondChannel();

    // The HTML page of an evaluated record at the path, with its pictures beside it; m_PlotFile and
    // m_PdfFile are named here.
    virtual void CreateReport(CString path);
    void CreateLevelChart(CString picture, const CLevelResultArray& levels, int kind, double low, double high,
                          const CUIntArray* indexes = nullptr);
    // One chart of several level records (the listed ones, or all), in dB.
    static void CreateLevelChartPNG(CString picture, const CLevelResultArray& levels, int kind, double low,
                                    double high, const CUIntArray* indexes = nullptr);
    // The PDF report: the report data of the record into F/report.data, then the PDF program started on
    // it in F, not waited for.
    void CreatePdfDocument(CString folder);
    // The standard the record is measured after ("ISO 16283-1" ...).
    static CString GetStandardName(const CBuildingAcousticsRecord& record);
    // The rating line of the page's results heading.
    static CString FormatRatingLine(const CBuildingAcousticsRecord& record);

    CBuildingAcousticsRecord m_Record;
    CStringArray m_TXFolders;
    CStringArray m_RXFolders;
    CStringArray m_NoiseFolders;
    CStringArray m_ReverbFolders;
    int m_TXLoaded = 0;
    int m_RXLoaded = 0;
    int m_NoiseLoaded = 0;
    int m_ReverbLoaded = 0;
    int m_GeometrySet = 0;
    int m_Channel = 0;
    CString m_PlotFile;
    CString m_PdfFile;
    CColorButton m_TXLevelButton;
    CColorButton m_RXLevelButton;
    CColorButton m_NoiseButton;
    CColorButton m_ReverbButton;
    CColorButton m_GeometryButton;
    CColorButton m_WidebandButton;
    // Where the file dialogs start: the building-acoustics folder.
    CString m_SetFolder;

    // The places of the level and the reverberation wizard, owned by whoever opens the dialog; without
    // one the series cannot be selected and nothing is loaded.
    CRoomManagerRecord* m_pLevelWizard = nullptr;
    CRoomManagerRecord* m_pReverbWizard = nullptr;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // The position dialog of the place; "" when cancelled. Tests replace it.
    virtual CString SelectPosition(CRoomManagerRecord* place);
    // The controls' values into the members (the two lists too); false when one is refused.
    bool TakeControlValues();
    // Shows the standard list with the record's position choice selected.
    void ShowStandardList();
    // The position choice of the standard list when it is shown and has a selection.
    void TakeStandardChoice();
    // Puts the picture on the picture button of the id.
    void SetButtonPicture(int id, CBitmap& picture);

    // The pictures of the buttons, alive as long as the dialog.
    CBitmap m_EditPicture;
    CBitmap m_PartitionPicture;
    CBitmap m_TappingPicture;

    DECLARE_MESSAGE_MAP()

private:
    void Init();
    // The position and microphone choice of a room's spectrum, then its editing.
    void EditPositionSpectrum(bool source);
    // The coverage check of one record at fLow and fHigh; false (with the message) when a band is missing.
    bool CheckCoverage(int roomText, const CString& quantity, int bands, const float* centres, double fLow,
                       double fHigh, bool noiseText = false);
    // The shared part of the selections: the position folder, or "" (with the messages of the checks).
    CString SelectPlace(CRoomManagerRecord* place);
    // Loads the level files of the folders into the average and the per-measurement records.
    void LoadLevelSeries(const CStringArray& folders, CLevelResult& average, CLevelResultArray& records,
                         int& loaded, bool nameRecords, bool reportMissing);
    // Text 1000838 when the union and the common range of the files differ.
    static void WarnDifferentRanges(int files, double unionLow, double unionHigh, double commonLow,
                                    double commonHigh);
};

// Registers the dialog's template (its constructor does too), for those that show every template.
void RegisterSoundInsulationDlgTemplate();
