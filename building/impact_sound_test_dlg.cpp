#include "building/impact_sound_test_dlg.h"

#include <cmath>
#include <mutex>

#include "building/material_dlg.h"
#include "building/material_sample_rating.h"
#include "common/file_helpers.h"
#include "common/folder_tree.h"
#include "common/no_timer_message.h"
#include "common/path_helpers.h"
#include "common/text_format.h"
#include "engine/engine_channel_analyser.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/ddx.h"
#include "platform/framework/main_window.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "view/param_view.h"

namespace {

const int kSampleButtonIds[CImpactSoundTestDlg::kSampleButtons] = {IDC_IST_SAMPLE_A, IDC_IST_SAMPLE_B,
                                                                   IDC_IST_SAMPLE_C, IDC_IST_SAMPLE_D,
                                                                   IDC_IST_SAMPLE_E, IDC_IST_SAMPLE_F};
const float kRatingCentres[16] = {100, 125, 160,  200,  250,  315,  400,  500,
                                  630, 800, 1000, 1250, 1600, 2000, 2500, 3150};
// The quantity code of a band meter's equivalent level.
constexpr int kEquivalentLevel = 5;
constexpr double kRecordingSplitSeconds = 1800.0;

void RegisterImpactSoundTestTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace dlg;
        DialogTemplate t = ModalFrame(IDD_IMPACT_SOUND_TEST, "Trittschallmessung", 281, 191);
        t.items = {
            GroupBox("Schalld\xC3\xA4mmma\xC3\x9F Delta LW", IDC_IST_DELTA_LW_GROUP, 7, 7, 130, 60),
            GroupBox("Zeit", IDC_IST_TIME_GROUP, 144, 7, 130, 60),
            GroupBox("Materialproben", -1, 7, 72, 130, 72),
            PushButton("Material A", IDC_IST_SAMPLE_A, 13, 84, 56, 14),
            PushButton("Material B", IDC_IST_SAMPLE_B, 75, 84, 56, 14),
            PushButton("Material C", IDC_IST_SAMPLE_C, 13, 102, 56, 14),
            PushButton("Material D", IDC_IST_SAMPLE_D, 75, 102, 56, 14),
            PushButton("Material E", IDC_IST_SAMPLE_E, 13, 120, 56, 14),
            PushButton("Material F", IDC_IST_SAMPLE_F, 75, 120, 56, 14),
            LText("Temperatur", -1, 144, 76, 60, 8),
            EditText(IDC_IST_TEMPERATURE, 210, 74, 40, 12),
            LText("\xC2\xB0"
                  "C",
                  -1, 254, 76, 14, 8),
            LText("Rel. Luftfeuchtigkeit", -1, 144, 92, 64, 8),
            EditText(IDC_IST_HUMIDITY, 210, 90, 40, 12),
            LText("Material ID#", -1, 144, 108, 60, 8),
            EditText(IDC_IST_MATERIAL_ID, 210, 106, 40, 12),
            PushButton("Laden", IDC_IST_LOAD_SAMPLE, 144, 124, 40, 20),
            PushButton("Edit", IDC_IST_EDIT_SAMPLE, 188, 124, 40, 20),
            PushButton("Speichern\nunter", IDC_IST_SAVE_SAMPLE_AS, 232, 124, 42, 20, BS_MULTILINE),
            LText("", IDC_IST_STATUS, 7, 150, 267, 10),
            PushButton("Start", IDC_IST_START, 7, 166, 40, 18),
            PushButton("Reset", IDC_IST_RESET, 52, 166, 40, 18),
            PushButton("Speichern", IDC_IST_SAVE_MEASUREMENT, 97, 166, 40, 18),
            PushButton("Bericht", IDC_IST_REPORT, 142, 166, 40, 18),
            PushButton("Messungen \n laden", IDC_IST_LOAD_MEASUREMENTS, 187, 166, 42, 18, BS_MULTILINE),
            PushButton("Kalibrieren", IDC_IST_CALIBRATE, 234, 166, 40, 18),
        };
        t.style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        RegisterDialogTemplate(t);
    });
}

CSoundIn* Engine() {
    return GetSoundIn();
}

CEngineChannelAnalyser* FirstAnalyser(CSoundIn* engine) {
    return engine ? engine->m_pAnalyser[0] : nullptr;
}

CString Format(const char* format, double value) {
    CString s;
    s.Format(format, value);
    return s;
}

// A whole number of dB for the band dialog, whatever the file held.
UINT WholeDecibels(double value) {
    if (!(value > 0.0))
        return 0;
    if (value >= 4294967295.0)
        return 4294967295u;
    return static_cast<UINT>(std::lround(value));
}

} // namespace

BEGIN_MESSAGE_MAP(CImpactSoundTestDlg, CDialog)
ON_BN_CLICKED(IDC_IST_CALIBRATE, OnCalibrate)
ON_BN_CLICKED(IDC_IST_REPORT, OnReport)
ON_BN_CLICKED(IDC_IST_RESET, OnReset)
ON_BN_CLICKED(IDC_IST_START, OnStart)
ON_BN_CLICKED(IDC_IST_SAMPLE_A, OnSampleA)
ON_BN_CLICKED(IDC_IST_SAMPLE_B, OnSampleB)
ON_BN_CLICKED(IDC_IST_SAMPLE_C, OnSampleC)
ON_BN_CLICKED(IDC_IST_SAMPLE_D, OnSampleD)
ON_BN_CLICKED(IDC_IST_SAMPLE_E, OnSampleE)
ON_BN_CLICKED(IDC_IST_SAMPLE_F, OnSampleF)
ON_BN_CLICKED(IDC_IST_SAVE_MEASUREMENT, OnSaveMeasurement)
ON_BN_CLICKED(IDC_IST_LOAD_SAMPLE, OnLoadSample)
ON_BN_CLICKED(IDC_IST_EDIT_SAMPLE, OnEditSample)
ON_BN_CLICKED(IDC_IST_SAVE_SAMPLE_AS, OnSaveSampleAs)
ON_BN_CLICKED(IDC_IST_LOAD_MEASUREMENTS, OnLoadMeasurements)
ON_WM_TIMER()
END_MESSAGE_MAP()

CImpactSoundTestDlg::CImpactSoundTestDlg(CWnd* pParent) : CDialog(IDD_IMPACT_SOUND_TEST, pParent) {
    RegisterImpactSoundTestTemplate();
    for (int i = 0; i < 16; i++)
        m_ReferenceFloor[i] = kReferenceFloorLevels[i];
    m_Sample.Save(JoinPath(GetSampleFolder(), "QVX.cfg"), "");
    for (int i = 0; i < kSampleButtons; i++)
        CreateSampleFolder(i);
    m_SampleIndex = -1;
}

CImpactSoundTestDlg::~CImpactSoundTestDlg() = default;

CString CImpactSoundTestDlg::GetSampleFolder() {
    return GetAppFolderTree().GetPath(FOLDER_IMPACT_SOUND);
}

CString CImpactSoundTestDlg::FormatSampleNumber(int n) {
    CString s;
    s.Format("%i", n);
    return s;
}

CString CImpactSoundTestDlg::GetSampleFilePath(int n) {
    return JoinPath(GetSampleFolder(), "Material_" + FormatSampleNumber(n) + ".cfg");
}

void CImpactSoundTestDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_IST_TEMPERATURE, m_Temperature);
    DDX_Text(pDX, IDC_IST_HUMIDITY, m_Humidity);
    DDX_Text(pDX, IDC_IST_MATERIAL_ID, m_MaterialID);
    DDV_MinMaxUInt(pDX, m_MaterialID, 0, 10000000);
}

bool CImpactSoundTestDlg::ReadFields() {
    return GetSafeHwnd() == nullptr || UpdateData(TRUE) != FALSE;
}

BOOL CImpactSoundTestDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const struct {
        std::unique_ptr<CParamView>* display;
        CParamView** pointer;
        int group;
        const char* text;
    } displays[] = {{&m_DeltaLwDisplay, &m_DeltaLwView, IDC_IST_DELTA_LW_GROUP, "18dB"},
                    {&m_TimeDisplay, &m_TimeView, IDC_IST_TIME_GROUP, "12s"}};
    for (const auto& d : displays) {
        auto view = std::make_unique<CParamView>(IDD_PARAM_VIEW_CHILD, this);
        if (!view->CreateChild(this))
            continue;
        CRect r(0, 0, 0, 0);
        if (CWnd* group = GetDlgItem(d.group)) {
            group->GetWindowRect(&r);
            ScreenToClient(&r);
        }
        r.DeflateRect(10, 10);
        view->m_statEnable = 0;
        view->m_text = d.text;
        view->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER);
        view->ShowWindow(SW_SHOW);
        *d.pointer = view.get();
        *d.display = std::move(view);
    }
    m_SampleIndex = -1;
    UpdateSampleButtons();
    if (!SetTimer(kTimerLive, 500, nullptr) || !SetTimer(kTimerReset, 5000, nullptr)) {
        ShowNoTimerMessage(GetSafeHwnd());
        return FALSE;
    }
    return TRUE;
}

void CImpactSoundTestDlg::SetDisplay(CParamView* view, const CString& text) {
    if (!view)
        return;
    view->m_text = text;
    if (view->GetSafeHwnd())
        view->Invalidate();
}

void CImpactSoundTestDlg::SendToMainWindow(UINT command) {
    if (CWnd* main = AfxGetMainWnd())
        main->SendMessage(WM_COMMAND, command, 0);
}

CString CImpactSoundTestDlg::MeasurementPath(const char* extension) const {
    const CString folder = JoinPath(GetSampleFolder(), FormatSampleNumber(m_SampleIndex));
    return JoinPath(folder, m_MeasurementName + extension);
}

void CImpactSoundTestDlg::CreateSampleFolder(int n) {
    if (n >= 0)
        CreateDirectoryLong(JoinPath(GetSampleFolder(), FormatSampleNumber(n)));
}

void CImpactSoundTestDlg::LoadSample(int n) {
    if (n < 0) {
        m_SampleIndex = -1;
        return;
    }
    m_MaterialID = static_cast<UINT>(n);
    if (GetSafeHwnd())
        UpdateData(FALSE);
    m_SampleIndex = -1;
    const CString path = GetSampleFilePath(n);
    if (FileExistsLong(path)) {
        m_Sample.Load(path, "");
        m_SampleIndex = n;
        CreateSampleFolder(n);
    }
}

void CImpactSoundTestDlg::SaveSample(int n) {
    m_Sample.m_DateRef = CTime::GetCurrentTime();
    m_Sample.Save(GetSampleFilePath(n), "");
    CreateSampleFolder(n);
}

void CImpactSoundTestDlg::UpdateSampleButtons() {
    const int current = m_SampleIndex < 0 ? 0 : m_SampleIndex;
    for (int i = 0; i < kSampleButtons; i++) {
        m_Sample.m_Name = "Leer";
        LoadSample(i);
        if (GetSafeHwnd())
            SetDlgItemText(kSampleButtonIds[i], m_Sample.m_Name);
    }
    LoadSample(current);
}

void CImpactSoundTestDlg::SetLevelsFromBands(int count, const float* centres, const float* values) {
    if (!centres || !values)
        return;
    int matched = 0;
    for (int k = 0; k < count && matched < 16; k++) {
        const double centre = centres[k];
        const double wanted = kRatingCentres[matched];
        if (!(centre > 0.0) || !(std::fabs(centre - wanted) / centre < 1e-6))
            continue;
        // A band without a level (no meter, no energy) keeps what the sample held.
        const double value = values[k];
        if (value > 0.0 && std::isfinite(value))
            m_Sample.m_Bands[matched].m_RMS = 20.0 * std::log10(value);
        matched++;
    }
}

void CImpactSoundTestDlg::UpdateLive(CSoundIn* engine) {
    if (!engine)
        return;
    CEngineChannelAnalyser* analyser = FirstAnalyser(engine);
    const double elapsed = analyser ? analyser->getElapsedSeconds() : 0.0;
    // A level measurement runs for the level monitor's intervals of its averaging time.
    const double duration =
        static_cast<double>(engine->m_LevelMonitor.samples) * engine->m_LevelMonitor.averageTime;
    SetDisplay(m_TimeView, Format("%.0fs", duration - elapsed));
    if (!analyser)
        return;
    const int bands = std::min(engine->GetNumberOfBands(0), CEngineChannelAnalyser::kMaxBands);
    float centres[CEngineChannelAnalyser::kMaxBands];
    float values[CEngineChannelAnalyser::kMaxBands];
    for (int b = 0; b < bands; b++) {
        centres[b] = engine->GetBandCenter(0, b);
        values[b] = engine->GetBandValue(0, b, kEquivalentLevel);
    }
    SetLevelsFromBands(bands, centres, values);
}

void CImpactSoundTestDlg::ShowSampleState() {
    if (m_SampleIndex < 0) {
        SetDisplay(m_DeltaLwView, "--");
        if (GetSafeHwnd())
            SetDlgItemText(IDC_IST_STATUS, "Keine Referenzdatei geladen.");
        return;
    }
    CString status;
    status.Format("Probe:#%i %s %s %.0fdB", m_SampleIndex, m_Sample.m_Manufacturer.GetString(),
                  m_Sample.m_Name.GetString(), m_Sample.m_ReferenceDeltaLw);
    if (GetSafeHwnd())
        SetDlgItemText(IDC_IST_STATUS, status);
}

void CImpactSoundTestDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kTimerReset) {
        KillTimer(kTimerReset);
        OnReset();
        return;
    }
    if (nIDEvent != kTimerLive)
        return;
    if (m_ShowLoaded) {
        SetDisplay(m_TimeView, "geladen");
        return;
    }
    UpdateLive(Engine());
    m_Sample.m_DeltaLw = CalcSampleDeltaLw(m_Sample, m_ReferenceFloor);
    SetDisplay(m_DeltaLwView, Format("%.0fdB", m_Sample.m_DeltaLw));
    ShowSampleState();
}

void CImpactSoundTestDlg::OnReset() {
    m_ShowLoaded = 0;
    m_MeasurementSet.Clear();
    SendToMainWindow(kPredefinedMeasurementCommand);
    // The predefined-measurements command marks its window as shown itself.
    SendToMainWindow(kShowPredefinedCommand);
}

void CImpactSoundTestDlg::OnStart() {
    if (m_SampleIndex < 0) {
        AfxMessageBox("Laden Sie zun\xC3\xA4"
                      "chst eine Materialprobe");
        return;
    }
    m_ShowLoaded = 0;
    m_MeasurementSet.Clear();
    m_MeasurementName = GetTimeStampNow();
    m_WavePath = MeasurementPath(".wav");
    if (CEngineChannelAnalyser* analyser = FirstAnalyser(Engine()))
        analyser->setRecordingFile(JoinPath(GetAppFolderTree().GetPath(FOLDER_TEMP), "Trittschall_temp.wav"),
                                   kRecordingSplitSeconds);
    SendToMainWindow(kStartLevelMeasurementCommand);
}

void CImpactSoundTestDlg::OnCalibrate() {
    if (AfxMessageBox("Sind Sie sicher, dass Sie die Kalibrierung \xC3\xBC"
                      "berschreiben wollen?",
                      MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES ||
        m_SampleIndex < 0)
        return;
    if (!ReadFields())
        return;
    m_Sample.m_Humidity = m_Sample.m_HumidityRef = m_Humidity;
    m_Sample.m_Temperature = m_Sample.m_TemperatureRef = m_Temperature;
    m_Sample.m_Date = m_Sample.m_DateRef = CTime::GetCurrentTime();
    const int bands = m_Sample.GetBandsInUse();
    for (int i = 0; i < bands; i++)
        m_Sample.m_Bands[i].m_RMSRef = m_Sample.m_Bands[i].m_RMS;
    m_Sample.Save(GetSampleFilePath(m_SampleIndex), "");
}

void CImpactSoundTestDlg::OnSaveMeasurement() {
    if (m_SampleIndex < 0)
        return;
    if (!ReadFields())
        return;
    m_Sample.m_Humidity = m_Humidity;
    m_Sample.m_Temperature = m_Temperature;
    m_Sample.m_Date = CTime::GetCurrentTime();
    m_Sample.Save(MeasurementPath(".trt"), "");
    // The recording goes beside the record once; a second save keeps the file there.
    if (m_WavePath.IsEmpty() || FileExistsLong(m_WavePath))
        return;
    CEngineChannelAnalyser* analyser = FirstAnalyser(Engine());
    const CString recording = analyser ? analyser->getRecordingFile() : CString();
    if (!recording.IsEmpty() && FileExistsLong(recording))
        MoveFileLong(recording, m_WavePath);
}

void CImpactSoundTestDlg::OnReport() {
    if (m_SampleIndex < 0)
        return;
    OnSaveMeasurement();
    m_Sample.WriteReport(MeasurementPath(".htm"), m_ReferenceFloor, &m_MeasurementSet);
}

void CImpactSoundTestDlg::OnLoadSample() {
    if (!ReadFields())
        return;
    const int number = static_cast<int>(m_MaterialID);
    LoadSample(number);
    if (m_SampleIndex >= 0)
        return;
    CString text;
    text.Format("Probennummer %i kann nicht geladen werden", number);
    AfxMessageBox(text);
    if (AfxMessageBox("M\xC3\xB6"
                      "chten Sie eine neue Probe erstellen?",
                      MB_YESNO) == IDYES)
        SaveSample(number);
}

void CImpactSoundTestDlg::OnEditSample() {
    if (!ReadFields())
        return;
    const int number = static_cast<int>(m_MaterialID);
    LoadSample(number);
    CMaterialDlg dlg(this);
    dlg.m_BandCount = 16;
    dlg.m_Name = m_Sample.m_Name;
    dlg.m_DeltaLw = WholeDecibels(m_Sample.m_ReferenceDeltaLw);
    for (int i = 0; i < 16; i++)
        dlg.m_DeltaL[i] = m_Sample.m_Bands[i].m_DeltaLRef;
    if (dlg.DoModal() != IDOK)
        return;
    float edited[16];
    for (int i = 0; i < 16; i++)
        edited[i] = static_cast<float>(dlg.m_DeltaL[i]);
    const double computed = CalcDeltaLwFromBands(edited, edited, edited, m_ReferenceFloor);
    if (computed != static_cast<double>(dlg.m_DeltaLw)) {
        CString text;
        text.Format(
            "Der berechnete Wert f\xC3\xBCr Delta Lw betr\xC3\xA4gt %.0fdB und weicht von dem manuellen "
            "Eintrag ab.",
            computed);
        AfxMessageBox(text);
    }
    m_Sample.m_Name = dlg.m_Name;
    m_Sample.m_ReferenceDeltaLw = dlg.m_DeltaLw;
    for (int i = 0; i < 16; i++)
        m_Sample.m_Bands[i].m_DeltaLRef = dlg.m_DeltaL[i];
    SaveSample(number);
    if (GetSafeHwnd())
        UpdateData(FALSE);
    UpdateSampleButtons();
}

void CImpactSoundTestDlg::OnSaveSampleAs() {
    if (!ReadFields())
        return;
    if (m_SampleIndex < 0) {
        AfxMessageBox("Es ist keine Probe geladen.");
        return;
    }
    const int target = static_cast<int>(m_MaterialID);
    const int current = m_SampleIndex;
    LoadSample(target);
    const bool exists = m_SampleIndex >= 0;
    LoadSample(current);
    if (exists) {
        CString text;
        text.Format("Probe #%i existiert bereits.\nM\xC3\xB6"
                    "chten Sie abbrechen?",
                    target);
        if (AfxMessageBox(text, MB_YESNO) == IDYES)
            return;
    }
    SaveSample(target);
    UpdateSampleButtons();
}

void CImpactSoundTestDlg::OnLoadMeasurements() {
    if (m_SampleIndex < 0) {
        AfxMessageBox("Laden Sie zun\xC3\xA4"
                      "chst eine Materialprobe");
        ShowSampleState();
        return;
    }
    m_ShowLoaded = 1;
    if (m_MeasurementSet.Load() < 1) {
        m_ShowLoaded = 0;
        return;
    }
    LoadSample(m_SampleIndex);
    if (ReadFields()) {
        m_Sample.m_Humidity = m_Sample.m_HumidityRef = m_Humidity;
        m_Sample.m_Temperature = m_Sample.m_TemperatureRef = m_Temperature;
    }
    m_Sample.m_Date = CTime::GetCurrentTime();
    const float* centres = nullptr;
    const float* values = nullptr;
    int count = 0;
    m_MeasurementSet.m_Average.getBandArrays(LEVEL_BANDS_THIRD_OCTAVE, 10, 100000, centres, values, count);
    SetLevelsFromBands(count, centres, values);
    m_Sample.m_DeltaLw = CalcSampleDeltaLw(m_Sample, m_ReferenceFloor);
    OnReport();
    SetDisplay(m_DeltaLwView, Format("%.0fdB", m_Sample.m_DeltaLw));
    ShowSampleState();
}

void CImpactSoundTestDlg::OnSampleA() {
    LoadSample(0);
}
void CImpactSoundTestDlg::OnSampleB() {
    LoadSample(1);
}
void CImpactSoundTestDlg::OnSampleC() {
    LoadSample(2);
}
void CImpactSoundTestDlg::OnSampleD() {
    LoadSample(3);
}
void CImpactSoundTestDlg::OnSampleE() {
    LoadSample(4);
}
void CImpactSoundTestDlg::OnSampleF() {
    LoadSample(5);
}

void RegisterImpactSoundTestDlgTemplate() {
    RegisterImpactSoundTestTemplate();
}
