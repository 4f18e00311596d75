#include "building/floor_covering_dlg.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "common/file_helpers.h"
#include "common/html_writer.h"
#include "common/path_helpers.h"
#include "noise_reports/report_chart_pictures.h"
#include "platform/system/message_box.h"
#include "room/report_version_lines.h"
#include "texts/lang_string.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

const double kDemoCentres[] = {100, 125, 160,  200,  250,  315,  400,  500,
                               630, 800, 1000, 1250, 1600, 2000, 2500, 3150};
const double kDemoBare[] = {67, 67.5, 68, 68.5, 69, 69.5, 70, 70.5, 71, 71.5, 72, 72, 72, 72, 72, 72};
const double kDemoCovered[] = {67, 67.5, 68, 66.5, 63, 59.5, 56, 52.5, 49, 45.5, 42, 42, 42, 42, 42, 42};
constexpr int kDemoBands = sizeof(kDemoCentres) / sizeof(kDemoCentres[0]);

void SetDemoLevels(CLevelResult& record, const double* dB) {
    double amplitudes[kDemoBands];
    for (int i = 0; i < kDemoBands; i++)
        amplitudes[i] = std::pow(10.0, dB[i] / 20.0);
    record.setBand3Values(kDemoBands, kDemoCentres, amplitudes);
}

CString Text(int id) {
    return GetLangString(id);
}

int RoundHalfUp(double x) {
    return static_cast<int>(std::floor(x + 0.5));
}

void RegisterFloorCoveringTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace dlg;
        DialogTemplate t;
        t.id = IDD_FLOOR_COVERING;
        t.caption = "Bauakustik";
        t.cx = 330;
        t.cy = 170;
        t.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        const DWORD owner = BS_OWNERDRAW;
        t.items = {
            PushButton("Pegel Rohdecke", IDC_INSULATION_RECEIVING_LEVEL, 7, 7, 100, 16, owner),
            PushButton("EDT", IDC_INSULATION_EDIT_RECEIVING, 112, 5, 20, 20, BS_BITMAP),
            PushButton("Pegel mit Belag", IDC_FLOOR_COVERED_LEVEL, 7, 29, 100, 16, owner),
            PushButton("EDT", IDC_FLOOR_EDIT_COVERED, 112, 27, 20, 20, BS_BITMAP),
            PushButton("Fremdgeräusch", IDC_INSULATION_NOISE, 7, 51, 100, 16, owner),
            PushButton("EDT", IDC_INSULATION_EDIT_NOISE, 112, 49, 20, 20, BS_BITMAP),
            PushButton("Nachhallzeit", IDC_INSULATION_REVERB, 7, 73, 100, 16, owner),
            PushButton("EDT", IDC_INSULATION_EDIT_REVERB, 112, 71, 20, 20, BS_BITMAP),
            PushButton("RT60", IDC_INSULATION_WIDEBAND, 7, 95, 48, 16, owner),
            PushButton("Geometrie", IDC_INSULATION_GEOMETRY, 59, 95, 48, 16, owner),
            PushButton("Auswertung", IDC_INSULATION_EVALUATE, 245, 7, 78, 16),
            PushButton("Laden", IDC_INSULATION_LOAD, 245, 27, 78, 14),
            PushButton("Speichern", IDC_INSULATION_SAVE, 245, 44, 78, 14),
            PushButton("Demo", IDC_INSULATION_DEMO, 245, 61, 78, 14),
            PushButton("Info", IDC_INSULATION_INFO, 245, 78, 78, 14),
            LText("Beschreibung", IDC_INSULATION_DESCRIPTION_LABEL, 140, 100, 80, 8),
            EditText(IDC_INSULATION_DESCRIPTION, 140, 110, 183, 12),
            GroupBox("Frequenzbereich", IDC_INSULATION_RANGE_GROUP, 140, 7, 100, 60),
            Group(RadioButton("Standard (100-3150Hz)", IDC_INSULATION_RANGE_STANDARD, 146, 19, 90, 10)),
            Hidden(RadioButton("50-5000Hz", IDC_INSULATION_RANGE_50_5000, 146, 31, 90, 10)),
            Hidden(RadioButton("50-3150Hz", IDC_INSULATION_RANGE_50_3150, 146, 43, 90, 10)),
            Hidden(RadioButton("100-5000Hz", IDC_INSULATION_RANGE_100_5000, 146, 55, 90, 10)),
            Hidden(ComboBox(IDC_INSULATION_STANDARD, 140, 130, 80, 60)),
            Hidden(ComboBox(IDC_INSULATION_QUANTITY, 225, 130, 65, 60)),
            DefPushButton("OK", IDOK, 210, 149, 55, 14),
            PushButton("Cancel", IDCANCEL, 268, 149, 55, 14),
        };
        RegisterDialogTemplate(t);
    });
}

} // namespace

BEGIN_MESSAGE_MAP(CFloorCoveringDlg, CDialog)
ON_BN_CLICKED(IDC_FLOOR_COVERED_LEVEL, OnCoveredLevel)
ON_BN_CLICKED(IDC_FLOOR_EDIT_COVERED, OnEditCoveredSpectrum)
ON_BN_CLICKED(IDC_INSULATION_RECEIVING_LEVEL, OnReceivingLevel)
ON_BN_CLICKED(IDC_INSULATION_EDIT_RECEIVING, OnEditReceivingSpectrum)
ON_BN_CLICKED(IDC_INSULATION_EVALUATE, OnEvaluate)
ON_BN_CLICKED(IDC_INSULATION_LOAD, OnLoad)
ON_BN_CLICKED(IDC_INSULATION_SAVE, OnSave)
ON_BN_CLICKED(IDC_INSULATION_DEMO, OnDemo)
ON_BN_CLICKED(IDC_INSULATION_INFO, OnInfo)
END_MESSAGE_MAP()

CFloorCoveringDlg::CFloorCoveringDlg(CWnd* pParent) : CSoundInsulationDlg(IDD_FLOOR_COVERING, pParent) {
    RegisterFloorCoveringTemplate();
    m_Record.m_Mode = 3;
    Reset();
}

BOOL CFloorCoveringDlg::OnInitDialog() {
    CSoundInsulationDlg::OnInitDialog();
    m_CoveredButton.Attach(IDC_FLOOR_COVERED_LEVEL, this, 0, 0, 0, 0);
    SetButtonPicture(IDC_FLOOR_EDIT_COVERED, m_EditPicture);
    for (int id : {IDC_INSULATION_NOISE, IDC_INSULATION_REVERB, IDC_INSULATION_GEOMETRY,
                   IDC_INSULATION_WIDEBAND, IDC_INSULATION_EDIT_REVERB, IDC_INSULATION_EDIT_NOISE})
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(SW_HIDE);
    if (m_Record.m_SubMode == 4)
        SetWindowText("DIN EN ISO 16251-1");
    else if (m_Record.m_SubMode == 5)
        SetWindowText("ASTM E 2179-03");
    SetDlgItemText(IDC_INSULATION_RECEIVING_LEVEL, Text(1000868));
    SetDlgItemText(IDC_FLOOR_COVERED_LEVEL, Text(1000869));
    UpdateButtons();
    return TRUE;
}

void CFloorCoveringDlg::Reset() {
    CSoundInsulationDlg::Reset();
    m_CoveredLoaded = 0;
}

void CFloorCoveringDlg::UpdateButtons() {
    if (m_Record.m_RXLevelCovered.band3Count > 0)
        m_CoveredLoaded = 1;
    UpdateButtonColors();
    m_CoveredButton.SetColor(kBlack, m_CoveredLoaded ? kGreen : kRed);
    if (m_CoveredButton.GetSafeHwnd())
        m_CoveredButton.Invalidate();
    if (GetSafeHwnd())
        Invalidate();
}

void CFloorCoveringDlg::OnCoveredLevel() {
    m_CoveredLoaded = 0;
    if (SelectLevelMeasurements(CString(), kReceivingRoom, &m_CoveredFolders).IsEmpty()) {
        UpdateButtons();
        return;
    }
    m_Record.m_RXLevelCovered.reset();
    CStringArray present;
    for (int i = 0; i < m_CoveredFolders.GetSize(); i++)
        if (FileExistsLong(JoinPath(m_CoveredFolders[i], CLevelResult::getFileName(m_Channel))))
            present.Add(m_CoveredFolders[i]);
    const int n = static_cast<int>(present.GetSize());
    m_RXLevelCoveredArray.SetSize(n);
    for (int i = 0; i < n; i++) {
        const CString path = JoinPath(present[i], CLevelResult::getFileName(m_Channel));
        m_RXLevelCoveredArray[i].load(path, "");
        m_Record.m_RXLevelCovered.accumulate(m_RXLevelCoveredArray[i], n, -1, -1);
        m_CoveredLoaded = 1;
    }
    UpdateButtons();
}

void CFloorCoveringDlg::OnEditCoveredSpectrum() {
    EditLevelSpectrum(m_Record.m_RXLevelCovered, "mittlerer Empfangspegel mit Belag");
    UpdateButtons();
}

void CFloorCoveringDlg::LoadDemoData() {
    Reset();
    if (GetSafeHwnd() && !UpdateData(TRUE))
        return;
    CBuildingAcousticsRecord& r = m_Record;
    SetDemoLevels(r.m_RXLevel, kDemoBare);
    SetDemoLevels(r.m_RXLevelCovered, kDemoCovered);
    double noise[kDemoBands];
    std::fill(noise, noise + kDemoBands, 0.001);
    r.m_RXNoise.setBand3Values(kDemoBands, kDemoCentres, noise);
    r.m_RXReverb.Clear();
    r.m_RXReverb.thirdOctaveBands = kDemoBands;
    m_RXLoaded = 1;
    m_NoiseLoaded = 1;
    m_ReverbLoaded = 1;
    m_CoveredLoaded = 1;
    UpdateButtons();
}

CString CFloorCoveringDlg::GetReportTitle(int subMode) {
    if (subMode == 4)
        return "Bauakustik: Minderung des Trittschallpegels durch eine Deckenauflage ISO 16251-1";
    if (subMode == 5)
        return "Effectiveness of floor coverings in reducing impact sound transmission through concrete "
               "floors";
    return "Bauakustik: Minderung des Trittschallpegels durch eine Deckenauflage ISO 140-8";
}

CString CFloorCoveringDlg::FormatResultText(const CBuildingAcousticsRecord& r) {
    CString text;
    if (r.m_SubMode == 5) {
        text.Format("Increase in Impact Insulation Class Delta IIC: %.0fdB", r.m_DeltaIIC);
        return text;
    }
    text.Format("Trittschall-Minderung ISO 717-2  Delta Lw: %.0fdB", r.m_Rating);
    // The floor-covering evaluation computes no adaptation term of its own: the record's extended term is
    // printed as it holds it, as in the PDF report.
    if (r.m_FrequencyRangeMode == 1)
        text.AppendFormat(" (C_50_2500;): (%i)dB", RoundHalfUp(r.m_CExt));
    return text;
}

namespace {

// The level of one floor state: the spatial average and, with several measurements, each of them.
void WriteFloorLevels(CHtmlWriter& page, int heading, const CLevelResult& average,
                      const CLevelResultArray& single) {
    page.H2(Text(heading));
    page.H3(Text(1000752));
    page.WriteLine(average.formatBandTable(LEVEL_BANDS_THIRD_OCTAVE, 50, 5000));
    if (single.GetSize() > 1) {
        page.H3(Text(1000753));
        page.WriteLine(createBandLeqTable(single, LEVEL_BANDS_THIRD_OCTAVE, 50, 5000));
    }
}

} // namespace

void CFloorCoveringDlg::CreateReport(CString path) {
    const CBuildingAcousticsRecord& r = m_Record;
    const CString folder = GetFolderOfPath(path);
    const CString title = GetFileTitle(path);
    m_PlotFile = title + "_NormSchallpegeldiffernz_TS_mind.png";

    CHtmlWriter page;
    page.m_path = path;
    page.m_title = GetReportTitle(r.m_SubMode);
    if (!page.Open())
        return;
    page.H1(page.m_title);
    WriteReportVersionLines(page);
    page.H1(Text(1000751));
    if (r.m_Mode == 3) {
        WriteFloorLevels(page, 1000868, r.m_RXLevel, r.m_RXLevelArray);
        WriteFloorLevels(page, 1000869, r.m_RXLevelCovered, m_RXLevelCoveredArray);
    }
    page.H1(Text(1000759));
    const CString result = FormatResultText(r);
    page.H2(result);
    if (r.m_FrequencyRangeMode <= 0) {
        const int bands = std::clamp(r.m_BandCount, 0, CBuildingAcousticsRecord::kBands);
        createImpactSoundChartD(&page, m_PlotFile, r.m_Frequency, r.m_Result, bands, r.m_Rating, r.m_Comment,
                                result);
    }
    page.BR();
    page.H2(r.m_SubMode == 5 ? "Increase in Impact Insulation Class Delta IIC in 1/3 octave bands"
                             : "Trittschallpegel-Minderung im Prüfstand");

    const bool extended = r.m_FrequencyRangeMode > 0;
    const int bands =
        std::clamp(extended ? r.m_ExtBandCount : r.m_BandCount, 0, CBuildingAcousticsRecord::kBands);
    CLevelResult bandResults;
    bandResults.setBand3Values(bands, extended ? r.m_ExtFrequency : r.m_Frequency,
                               extended ? r.m_ExtResultLinear : r.m_ResultLinear);
    CString table = bandResults.formatBandTable(LEVEL_BANDS_THIRD_OCTAVE, 50, 5000);
    table.Replace("LEQ", r.m_SubMode == 5 ? "Delta IIC" : "Delta L");
    page.WriteLine(table);

    if (r.m_SubMode == 4)
        m_PdfFile = title + "_Report_ISO16251.pdf";
    else if (r.m_SubMode == 5)
        m_PdfFile = title + "_Report_ASTM_E_2179-03.pdf";
    else
        m_PdfFile = title + "_Report_DIN140_8.pdf";
    CreatePdfDocument(folder);

    page.BR();
    page.Link(Text(1000763), m_PdfFile);
    page.Close();
}

void RegisterFloorCoveringDlgTemplate() {
    RegisterFloorCoveringTemplate();
}
