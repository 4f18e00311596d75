/*
 * Runs the dialog that collects levels, background noise and reverberation times in one record and
 * starts their evaluation. Data arrives from measurement folders, from a set file or from built-in
 * demo values; these paths raise the loaded flags that colour the buttons, and the level and
 * reverberation flags also gate OnEvaluate. Entered values reach the members through
 * TakeControlValues, which has to succeed before anything is calculated or saved. OnEvaluate
 * checks that the data covers the frequency range, then calls CalculateSoundPower and after it
 * WriteReport, which prints the members the calculation filled.
 */
#include "building/sound_power_dlg.h"

#include <cmath>
#include <mutex>

#include "building/geometry_dlg.h"
#include "common/controls/file_choosers.h"
#include "common/controls/managed_folders.h"
#include "common/controls/room_description_dlg.h"
#include "common/file_helpers.h"
#include "common/folder_tree.h"
#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "common/path_helpers.h"
#include "common/shell_functions.h"
#include "dialogs/entry/calibration_ref_level_dlg.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGrey = RGB(150, 150, 150);

// OnLoad and OnSave use this one section for the dialog's own settings, next to the record's data
// in the same set file.
const char* const kSetup = "Setup";
const char* const kSetDescription = "Bauakustik";

// Every constructor call and RegisterSoundPowerDlgTemplate come through here, so the once flag
// keeps the template from being registered repeatedly.
void RegisterSoundPowerTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace dlg;
        DialogTemplate t;
        t.id = IDD_SOUND_POWER;
        t.caption = "Schallleistung";
        t.cx = 330;
        t.cy = 220;
        t.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        // Owner drawing is asked for on just the four buttons that OnInitDialog attaches to a
        // CColorButton; the others keep the standard look.
        const DWORD owner = BS_OWNERDRAW;
        t.items = {
            PushButton("Pegel", IDC_POWER_LEVEL, 7, 7, 70, 16, owner),
            PushButton("Fremdgeräusch", IDC_POWER_NOISE, 7, 27, 70, 16, owner),
            PushButton("Nachhallzeit", IDC_POWER_REVERB, 7, 47, 70, 16, owner),
            PushButton("Geometrie", IDC_POWER_GEOMETRY, 7, 67, 70, 16, owner),
            PushButton("Auswertung", IDC_POWER_EVALUATE, 7, 95, 70, 16),
            PushButton("Laden", IDC_POWER_LOAD, 7, 115, 70, 14),
            PushButton("Speichern", IDC_POWER_SAVE, 7, 132, 70, 14),
            PushButton("Demo", IDC_POWER_DEMO, 7, 149, 70, 14),
            PushButton("Info", IDC_POWER_INFO, 7, 166, 70, 14),
            LText("Beschreibung", IDC_POWER_DESCRIPTION_LABEL, 90, 7, 100, 8),
            EditText(IDC_POWER_DESCRIPTION, 90, 17, 230, 12),
            GroupBox("Setup", -1, 90, 35, 230, 40),
            LText("Temperatur", -1, 96, 47, 50, 8),
            EditText(IDC_POWER_TEMPERATURE, 150, 45, 40, 12),
            LText("°C", -1, 193, 47, 12, 8),
            LText("Luftdruck", -1, 210, 47, 50, 8),
            EditText(IDC_POWER_PRESSURE, 262, 45, 40, 12),
            LText("hPa", -1, 305, 47, 14, 8),
            LText("Frequenz min", -1, 96, 61, 50, 8),
            EditText(IDC_POWER_FREQUENCY_MIN, 150, 59, 40, 12),
            LText("Hz", -1, 193, 61, 12, 8),
            LText("Frequenz max", -1, 210, 61, 50, 8),
            EditText(IDC_POWER_FREQUENCY_MAX, 262, 59, 40, 12),
            LText("Hz", -1, 305, 61, 14, 8),
            GroupBox("Hüllfläche", IDC_POWER_SURFACE_GROUP, 90, 80, 230, 48),
            Group(RadioButton("Radius", IDC_POWER_SURFACE_FROM_RADIUS, 96, 92, 60, 10)),
            RadioButton("Fläche", IDC_POWER_SURFACE_FROM_AREA, 96, 110, 60, 10),
            LText("Radius", IDC_POWER_RADIUS_LABEL, 160, 92, 40, 8),
            EditText(IDC_POWER_RADIUS, 205, 90, 40, 12),
            LText("m", IDC_POWER_RADIUS_UNIT, 248, 92, 12, 8),
            LText("Fläche", IDC_POWER_AREA_LABEL, 160, 110, 40, 8),
            EditText(IDC_POWER_AREA, 205, 108, 40, 12),
            LText("m²", IDC_POWER_AREA_UNIT, 248, 110, 12, 8),
            DefPushButton("OK", IDOK, 200, 199, 55, 14),
            PushButton("Cancel", IDCANCEL, 265, 199, 55, 14),
        };
        RegisterDialogTemplate(t);
    });
}

void Hide(CWnd& dlg, int id) {
    if (CWnd* w = dlg.GetDlgItem(id))
        w->ShowWindow(SW_HIDE);
}

void ShowText(const CString& text) {
    AfxMessageBox(text);
}

// MB_DEFBUTTON2 puts the default on "No", so pressing Enter by reflex does not overwrite
// measurements.
bool AskYesNo(const char* text) {
    return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

CString LevelFile(const CString& folder, int channel) {
    return JoinPath(folder, CLevelResult::getFileName(channel));
}

CString ReverbFile(const CString& folder, int channel) {
    return JoinPath(folder, CReverb_results::GetFileName(channel));
}

// Reads the level files that exist in the folders into the records and their energy average.
int LoadLevels(const CStringArray& folders, int channel, CLevelResult& average, CLevelResultArray& records) {
    // Resetting before the search means that folders without a level file leave an empty average
    // instead of the one from an earlier selection.
    average.reset();
    CStringArray present;
    for (int i = 0; i < folders.GetSize(); i++)
        if (FileExistsLong(LevelFile(folders[i], channel)))
            present.Add(folders[i]);
    // accumulate is given the total number of records with every call, so the existing files must
    // be counted before the first one is added. With three folders of which one lacks its file, n
    // is 2 and the average is formed over two.
    const int n = static_cast<int>(present.GetSize());
    records.SetSize(n);
    for (int i = 0; i < n; i++) {
        const CString path = LevelFile(present[i], channel);
        // Each file is read twice, into a scratch object for the averaging and into the array for
        // the single-measurement tables, which keeps the stored record independent of what
        // accumulate does with its argument.
        CLevelResult scratch;
        scratch.load(path, "");
        records[i].load(path, "");
        average.accumulate(scratch, n, -1, -1);
    }
    return n;
}

} // namespace

BEGIN_MESSAGE_MAP(CSoundPowerDlg, CDialog)
ON_BN_CLICKED(IDC_POWER_EVALUATE, OnEvaluate)
ON_BN_CLICKED(IDC_POWER_DEMO, OnDemo)
ON_BN_CLICKED(IDC_POWER_LOAD, OnLoad)
ON_BN_CLICKED(IDC_POWER_SAVE, OnSave)
ON_BN_CLICKED(IDC_POWER_INFO, OnInfo)
ON_BN_CLICKED(IDC_POWER_GEOMETRY, OnGeometry)
ON_BN_CLICKED(IDC_POWER_LEVEL, OnLevel)
ON_BN_CLICKED(IDC_POWER_NOISE, OnNoise)
ON_BN_CLICKED(IDC_POWER_REVERB, OnReverb)
END_MESSAGE_MAP()

CSoundPowerDlg::CSoundPowerDlg(CWnd* pParent) : CDialog(IDD_SOUND_POWER, pParent) {
    // The window is later created from the template's id, so the template has to be registered by
    // then.
    RegisterSoundPowerTemplate();
    m_Record.m_SetName = "SLW";
    m_Record.m_Mode = 4;
    // Sub mode 1 is just the starting value. Whoever opens the dialog for another sub mode has to
    // set it before the window is created, because OnInitDialog hides controls according to it.
    m_Record.m_SubMode = 1;
    m_SurfaceMode = 0;
    // InitDefaults calls the virtual ResetMeasurement. During construction this runs the version
    // of this class, even when the object being built is of a derived class with an override.
    InitDefaults();
    m_SurfaceRadius = 1;
    m_SurfaceArea = 10;
    m_SurfaceRadio = m_SurfaceMode;
}

CSoundPowerDlg::~CSoundPowerDlg() {
    // Destroying the window while the object is still a complete CSoundPowerDlg means that
    // messages sent during destruction meet intact members.
    if (GetSafeHwnd())
        DestroyWindow();
}

void CSoundPowerDlg::InitDefaults() {
    m_Record.m_Comment.Empty();
    m_FrequencyMin = 50;
    m_FrequencyMax = 10000;
    m_ReportFolder = GetAppFolderTree().GetPath(FOLDER_BUILDING_ACOUSTICS);
    m_Channel = 0;
    m_Record.m_Mode = 4;
    ResetMeasurement();
}

// Empties the record and drops the flags but does not repaint: a caller with an open window has to
// follow with UpdateButtonColours. The results of the last evaluation stay in their members until
// CalculateSoundPower replaces them.
void CSoundPowerDlg::ResetMeasurement() {
    m_Record.Reset();
    m_LevelLoaded = 0;
    m_NoiseLoaded = 0;
    m_ReverbLoaded = 0;
    m_Record.m_TXMicCounts.RemoveAll();
    m_Record.m_TXPositionCount = 0;
}

// Moves values in both directions, and each range check belongs directly after the exchange of its
// field, so that a refusal points at the right control. The ranges also protect the formulas: a
// temperature of at least -100 keeps the absolute temperature positive, and a pressure, radius or
// area above 0 keeps the logarithms defined. When a value is refused, fields exchanged before it
// have already been stored.
void CSoundPowerDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_POWER_RADIUS, m_SurfaceRadius);
    DDV_MinMaxDouble(pDX, m_SurfaceRadius, 0.1, 100);
    DDX_Text(pDX, IDC_POWER_AREA, m_SurfaceArea);
    DDV_MinMaxDouble(pDX, m_SurfaceArea, 0.1, 100);
    DDX_Text(pDX, IDC_POWER_TEMPERATURE, m_Record.m_Temperature);
    DDV_MinMaxDouble(pDX, m_Record.m_Temperature, -100, 100);
    DDX_Text(pDX, IDC_POWER_PRESSURE, m_Record.m_StaticPressure);
    DDV_MinMaxDouble(pDX, m_Record.m_StaticPressure, 200, 2000);
    DDX_Text(pDX, IDC_POWER_FREQUENCY_MAX, m_FrequencyMax);
    DDX_Text(pDX, IDC_POWER_FREQUENCY_MIN, m_FrequencyMin);
    // The index counts from the first button of the group, so 0 is the radius and 1 the area, the
    // same coding as m_SurfaceMode.
    DDX_Radio(pDX, IDC_POWER_SURFACE_FROM_RADIUS, m_SurfaceRadio);
}

BOOL CSoundPowerDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_POWER_LOAD, GetLangString(1000150));
    SetDlgItemText(IDC_POWER_SAVE, GetLangString(1000151));
    SetDlgItemText(IDC_POWER_LEVEL, GetLangString(1000026));
    SetDlgItemText(IDC_POWER_EVALUATE, GetLangString(1000685));
    SetDlgItemText(IDC_POWER_DESCRIPTION_LABEL, GetLangString(1000713));
    // The buttons can be attached only now, because the base class call above has created the
    // controls.
    m_GeometryButton.Attach(IDC_POWER_GEOMETRY, this, 0, 0, 0, 0);
    m_LevelButton.Attach(IDC_POWER_LEVEL, this, 0, 0, 0, 0);
    m_NoiseButton.Attach(IDC_POWER_NOISE, this, 0, 0, 0, 0);
    m_ReverbButton.Attach(IDC_POWER_REVERB, this, 0, 0, 0, 0);
    // In sub mode 1 the calculation uses the room's surface and volume and never asks for a
    // measurement surface, so everything that describes one disappears.
    if (m_Record.m_SubMode == 1) {
        for (int id : {IDC_POWER_RADIUS, IDC_POWER_RADIUS_LABEL, IDC_POWER_RADIUS_UNIT, IDC_POWER_AREA,
                       IDC_POWER_AREA_LABEL, IDC_POWER_AREA_UNIT, IDC_POWER_SURFACE_FROM_RADIUS,
                       IDC_POWER_SURFACE_FROM_AREA, IDC_POWER_SURFACE_GROUP})
            Hide(*this, id);
    }
    // Sub mode 3 knows only the hemisphere and works with a fixed reverberation time. The surface
    // choice is set back to the radius and sent to the controls before the area button is hidden;
    // otherwise a hidden button could remain selected and TakeControlValues would bring the area
    // mode back.
    if (m_Record.m_SubMode == 3) {
        m_SurfaceMode = 0;
        m_SurfaceRadio = 0;
        UpdateData(FALSE);
        for (int id : {IDC_POWER_REVERB, IDC_POWER_AREA, IDC_POWER_AREA_LABEL, IDC_POWER_AREA_UNIT,
                       IDC_POWER_SURFACE_FROM_AREA})
            Hide(*this, id);
    }
    m_Initialised = true;
    UpdateButtonColours();
    return TRUE;
}

// May be called without a window, in which case nothing happens. Missing levels or reverberation
// times show red because an evaluation usually needs them; missing noise is only grey, since the
// evaluation then goes on without a background correction.
void CSoundPowerDlg::UpdateButtonColours() {
    if (!GetSafeHwnd())
        return;
    m_LevelButton.SetColor(kBlack, m_LevelLoaded ? kGreen : kRed);
    m_ReverbButton.SetColor(kBlack, m_ReverbLoaded ? kGreen : kRed);
    m_NoiseButton.SetColor(kBlack, m_NoiseLoaded ? kGreen : kGrey);
    Invalidate();
}

// Without a window the members count as they are, which lets the evaluation run on values set
// directly. m_SurfaceRadio mirrors the control and m_SurfaceMode is what the calculation reads;
// the copy happens here and only after a successful exchange, so a refused entry leaves the mode
// unchanged.
bool CSoundPowerDlg::TakeControlValues() {
    if (GetSafeHwnd() && !UpdateData(TRUE))
        return false;
    m_SurfaceMode = m_SurfaceRadio;
    return true;
}

CString CSoundPowerDlg::SelectPosition(CRoomManagerRecord* place) {
    return SelectManagedPositionFolder(GetLangString(1000289), place);
}

// Returns an empty string for a missing place, a cancelled dialog or a managed position that has
// no positions defined. Callers rely on this: a non-empty result proves that the place pointer is
// not null.
CString CSoundPowerDlg::SelectPlace(CRoomManagerRecord* place) {
    if (!place)
        return CString();
    CString result = SelectPosition(place);
    // The flag is read after the dialog has closed, so a change made there already counts. Without
    // the manager the chosen folder is the final answer.
    if (!place->m_bUseManager || result.IsEmpty())
        return result;
    result = place->GetCurrentPositionFolder();
    // One kind of position is enough; the message appears only when both counts are zero or less.
    if (place->m_nMicrophonePositions <= 0 && place->m_nLoudspeakerPositions <= 0) {
        CString text;
        text.Format(GetLangString(1000828), (const char*)place->m_location.m_strRoomName,
                    (const char*)place->m_location.m_strSectionName);
        ShowText(text);
        return CString();
    }
    return result;
}

CString CSoundPowerDlg::SelectLevelMeasurements(CString result, int kind) {
    result = SelectPlace(m_pLevelWizard);
    // The order of the two tests matters: the pointer is dereferenced only once the folder is
    // known to be non-empty, which rules out a null wizard.
    if (result.IsEmpty() || !m_pLevelWizard->m_bUseManager)
        return result;
    // Only the level measurement also records the number of positions and the microphones at each;
    // for noise the folder list alone is filled.
    if (kind == kLevel)
        m_pLevelWizard->GetMeasurementList(m_LevelFolders, &m_Record.m_TXPositionCount,
                                           &m_Record.m_TXMicCounts);
    else
        m_pLevelWizard->GetMeasurementList(m_NoiseFolders);
    return result;
}

CString CSoundPowerDlg::SelectReverbMeasurements(CString result) {
    result = SelectPlace(m_pReverbWizard);
    if (result.IsEmpty() || !m_pReverbWizard->m_bUseManager)
        return result;
    m_pReverbWizard->GetMeasurementList(m_ReverbFolders);
    return result;
}

// Clears the flag first, so a cancelled selection or one without files ends with a red button and
// OnEvaluate refuses to run. The folder list filled by SelectLevelMeasurements is widened by the
// channel folders before LoadLevels reads it.
void CSoundPowerDlg::OnLevel() {
    m_LevelLoaded = 0;
    const CString folder = SelectLevelMeasurements(CString(), kLevel);
    if (folder.IsEmpty()) {
        UpdateButtonColours();
        return;
    }
    int channels = m_pLevelWizard->CountChannelFiles(folder);
    // One or two channels are taken without a question. With more, the user can lower the number,
    // and cancelling keeps all that were found. The calibration dialog serves here as a plain
    // number prompt with its own caption, label and limits.
    if (channels > 2) {
        CCalibrationRefLevelDlg ask(this);
        ask.m_strCaption = "Anzahl der Kanäle";
        ask.m_strLabel = "Kanäle";
        ask.m_dMinimum = 1;
        ask.m_dMaximum = channels;
        ask.m_dValue = channels;
        if (ask.DoModal() == IDOK)
            channels = static_cast<int>(ask.m_dValue);
    }
    CStringArray listed;
    for (int i = 0; i < m_LevelFolders.GetSize(); i++) {
        if (FileExistsLong(LevelFile(m_LevelFolders[i], m_Channel)))
            listed.Add(m_LevelFolders[i]);
        // The measurement folder itself stands for the first channel, so the sub-paths start at 1:
        // with channels = 3, two measurement folders yield up to six entries. The part is appended
        // without JoinPath and must bring any separator it needs.
        for (int k = 1; k < channels; k++) {
            const CString sub = m_LevelFolders[i] + CRoomManagerRecord::GetChannelPathPart(k);
            if (FileExistsLong(LevelFile(sub, m_Channel)))
                listed.Add(sub);
        }
    }
    if (LoadLevels(listed, m_Channel, m_Record.m_TXLevel, m_Record.m_TXLevelArray) > 0)
        m_LevelLoaded = 1;
    UpdateButtonColours();
}

// Reads only the listed measurement folders, without the channel sub-paths that OnLevel adds.
// m_NoiseLoaded serves the button colour alone; the evaluation decides by the number of bands in
// m_TXNoise whether to correct for background.
void CSoundPowerDlg::OnNoise() {
    m_NoiseLoaded = 0;
    if (SelectLevelMeasurements(CString(), kNoise).IsEmpty()) {
        UpdateButtonColours();
        return;
    }
    if (LoadLevels(m_NoiseFolders, m_Channel, m_Record.m_TXNoise, m_Record.m_TXNoiseArray) > 0)
        m_NoiseLoaded = 1;
    UpdateButtonColours();
}

void CSoundPowerDlg::OnReverb() {
    m_ReverbLoaded = 0;
    if (SelectReverbMeasurements(CString()).IsEmpty()) {
        UpdateButtonColours();
        return;
    }
    m_Record.m_TXReverb.Clear();
    CStringArray present;
    for (int i = 0; i < m_ReverbFolders.GetSize(); i++)
        if (FileExistsLong(ReverbFile(m_ReverbFolders[i], m_Channel)))
            present.Add(m_ReverbFolders[i]);
    const int n = static_cast<int>(present.GetSize());
    // The average is built up by adding one share per file, so it has to start from zeros. Without
    // files the record stays as Clear left it.
    if (n > 0)
        m_Record.m_TXReverb.ClearToZero();
    // Sizing the array to the files found also drops surplus records of a previous, larger
    // selection.
    m_Record.m_TXReverbArray.SetSize(n);
    for (int i = 0; i < n; i++) {
        const CString path = ReverbFile(present[i], m_Channel);
        CReverb_results scratch;
        scratch.Load(path, "");
        m_Record.m_TXReverbArray[i].Load(path, "");
        m_Record.m_TXReverb.AccumulateAverage(scratch, n, -1, -1);
        m_ReverbLoaded = 1;
    }
    UpdateButtonColours();
}

// The dialog starts with the current values and they are replaced only on OK. The area enters the
// correction of sub mode 1, while the volume also determines the absorption area in the other sub
// modes.
void CSoundPowerDlg::OnGeometry() {
    m_GeometryEntered = 0;
    CGeometryDlg dlg(this);
    dlg.m_Mode = 4;
    dlg.m_Area = m_Record.m_WallArea;
    dlg.m_Volume = m_Record.m_RXVolume;
    if (dlg.DoModal() == IDOK) {
        m_Record.m_WallArea = dlg.m_Area;
        m_Record.m_RXVolume = dlg.m_Volume;
        m_GeometryEntered = 1;
    }
    UpdateButtonColours();
}

void CSoundPowerDlg::OnInfo() {
    CRoomDescriptionDlg dlg(this);
    dlg.m_nMode = 4;
    // The dialog inherits the description, so assigning through the base class copies exactly
    // those fields in and, after OK, back out again.
    static_cast<CRoomDescription&>(dlg) = m_Record.m_Description;
    if (dlg.DoModal() == IDOK)
        m_Record.m_Description = static_cast<const CRoomDescription&>(dlg);
}

// With levels present there are three outcomes: "Yes" replaces everything, "No" then "Yes" loads
// the description alone, and "No" twice leaves the record untouched.
void CSoundPowerDlg::OnLoad() {
    bool descriptionOnly = false;
    if (m_Record.m_TXLevel.band3Count > 0) {
        if (!AskYesNo("Sie haben bereits Messwerte eingegeben.Möchten Sie diese überschreiben?")) {
            if (!AskYesNo("Möchten Sie die nur die Angaben zur Messung laden?"))
                return;
            descriptionOnly = true;
        }
    }
    const CString path = AskOpenFileName(kSetDescription, m_Record.m_SetName, m_ReportFolder);
    if (path.IsEmpty())
        return;
    if (descriptionOnly) {
        // Returns before the settings and flags are touched, so measurements, frequency limits and
        // button colours remain as they were.
        m_Record.LoadDescription(path);
        return;
    }
    m_Record.Load(path);
    CIniReader ini(path);
    // The current member is passed as the default, so a key missing from the file keeps the value
    // already in the dialog.
    m_FrequencyMin = ini.ReadDouble(kSetup, "Frequency min", m_FrequencyMin);
    m_FrequencyMax = ini.ReadDouble(kSetup, "Frequency max", m_FrequencyMax);
    m_SurfaceRadius = ini.ReadDouble(kSetup, "Radius", m_SurfaceRadius);
    m_SurfaceArea = ini.ReadDouble(kSetup, "Huellflaeche", m_SurfaceArea);
    // Anything other than 1 becomes 0, which keeps the mode a valid index for the two radio
    // buttons.
    m_SurfaceMode = ini.ReadInt(kSetup, "Mode Huellflaeche", m_SurfaceMode) == 1 ? 1 : 0;
    m_SurfaceRadio = m_SurfaceMode;
    if (m_Record.m_TXLevel.band3Count > 0)
        m_LevelLoaded = 1;
    if (m_Record.m_TXNoise.band3Count > 0)
        m_NoiseLoaded = 1;
    if (m_Record.m_TXReverb.thirdOctaveBands > 0)
        m_ReverbLoaded = 1;
    UpdateButtonColours();
    // The loaded values must be shown at once, because the next TakeControlValues would otherwise
    // write the old contents of the controls over them.
    if (GetSafeHwnd())
        UpdateData(FALSE);
}

void CSoundPowerDlg::OnSave() {
    const CString path = AskSaveFileName(kSetDescription, m_Record.m_SetName, m_ReportFolder);
    if (path.IsEmpty())
        return;
    // Checked before the first write, so a refused entry leaves the chosen file untouched.
    if (!TakeControlValues())
        return;
    m_Record.Save(path);
    CIniWriter ini(path);
    ini.WriteDouble(kSetup, "Frequency min", m_FrequencyMin);
    ini.WriteDouble(kSetup, "Frequency max", m_FrequencyMax);
    ini.WriteDouble(kSetup, "Radius", m_SurfaceRadius);
    ini.WriteDouble(kSetup, "Huellflaeche", m_SurfaceArea);
    ini.WriteInt(kSetup, "Mode Huellflaeche", m_SurfaceMode);
}

// Looks for a band at each end of the range, where a negative index means there is none; gaps
// between the ends are not noticed. If 50 Hz is missing and 5000 Hz exists, the message says "ab
// 50.0Hz"; if both are missing, only the lower end is named.
bool CSoundPowerDlg::CheckRange(const char* name, int bands, const float* centres, double fLow,
                                double fHigh) const {
    const bool low = findBandIndex(fLow, bands, centres) >= 0;
    const bool high = findBandIndex(fHigh, bands, centres) >= 0;
    if (low && high)
        return true;
    CString text;
    text.Format("%s. : Für den Bereich %s %.1fHz sind keine Daten vorhanden", name, low ? "bis" : "ab",
                low ? fHigh : fLow);
    ShowText(text);
    return false;
}

// Goes from cheap tests to detailed ones and stops at the first message, so CalculateSoundPower
// can divide by the reverberation time without checking it. Sub mode 3 skips the reverberation
// tests because its time is a constant.
void CSoundPowerDlg::OnEvaluate() {
    if (!TakeControlValues())
        return;
    const CBuildingAcousticsRecord& r = m_Record;
    if (!m_LevelLoaded) {
        ShowText("Es ist keine Pegelmessung geladen");
        return;
    }
    if (r.m_SubMode != 3 && !m_ReverbLoaded && !(r.m_TXReverbWideband > 0)) {
        ShowText("Es sind keine Nachhallzeiten  vorhanden. Bitte geben Sie die Nachhallzeiten entweder in "
                 "Frequenzbändern oder breitbandig an.");
        return;
    }
    // Both limits are already narrowed to the measured level bands. With 50 to 10000 Hz entered
    // and levels ending at 5000 Hz, fHigh is 5000, and noise and reverberation need to reach only
    // that far.
    const double fLow = GetEvaluationLowerFrequency(), fHigh = GetEvaluationUpperFrequency();
    if (!CheckRange("Pegel", r.m_TXLevel.band3Count, r.m_TXLevel.band3Centre, fLow, fHigh))
        return;
    if (r.m_TXNoise.band3Count > 0 &&
        !CheckRange("Empfangsraum / Pegel-Fremdgeräusch", r.m_TXNoise.band3Count, r.m_TXNoise.band3Centre,
                    fLow, fHigh))
        return;
    if (r.m_SubMode != 3 && !(r.m_TXReverbWideband > 0) &&
        !CheckRange("RT60", r.m_TXReverb.thirdOctaveBands, r.m_TXReverb.oct3Fcenter, fLow, fHigh))
        return;
    // The band times replace the wideband one in every band of the range; one band without a T20 would
    // make its absorption area and so the sound power undefined.
    if (r.m_SubMode != 3 && r.m_TXReverb.thirdOctaveBands > 0) {
        int first = 0, count = 0;
        r.m_TXLevel.findBandRange(LEVEL_BANDS_THIRD_OCTAVE, fLow, fHigh, first, count);
        for (int b = 0; b < count; b++) {
            const double f = r.m_TXLevel.band3Centre[first + b];
            const double T = r.m_TXReverb.GetT20AtFrequency(f);
            // The negated comparison catches zero, negative values and NaN, and the second test
            // infinity. A time of 0 would make the absorption area infinite, an infinite time
            // would make it 0.
            if (!(T > 0) || !std::isfinite(T)) {
                CString text;
                text.Format("RT60. : Für das Band %.1fHz ist keine T20 vorhanden", f);
                ShowText(text);
                return;
            }
        }
    }
    // The results are calculated before the file name is asked for, so they are up to date in the
    // members even when the report is cancelled.
    CalculateSoundPower();
    CString description;
    description.Format("%s %s", (const char*)GetLangString(1000741), (const char*)GetLangString(1000744));
    const CString path = AskSaveFileName(description, "html", m_ReportFolder);
    if (path.IsEmpty())
        return;
    WriteReport(path);
    ShellOpen(path);
}

// Fills the record with a complete artificial measurement that passes the checks of OnEvaluate.
// The control values are taken after the reset, so the temperature and pressure shown in the
// dialog end up in the record whatever the reset did to them.
void CSoundPowerDlg::OnDemo() {
    ResetMeasurement();
    if (!TakeControlValues())
        return;
    CBuildingAcousticsRecord& r = m_Record;
    static const double kCentres[] = {50,  63,  80,   100,  125,  160,  200,  250,  315,  400, 500,
                                      630, 800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000};
    static const double kLevels[] = {18.7, 19.2, 20,   20.4, 16.3, 17.7, 22.6, 22.4, 22.7, 24.8, 26.6,
                                     28,   30.5, 31.8, 32.5, 33.4, 33,   31,   25.5, 26.8, 29.2};
    constexpr int kCount = sizeof(kCentres) / sizeof(kCentres[0]);
    r.m_RXVolume = 100;
    r.m_WallArea = 10;
    // Volume 100 and absorption area 10 give 1.61 s; CalculateSoundPower turns this back into
    // 0.161 * 100 / 1.61 = 10 m2.
    r.m_TXReverbWideband = 0.161 * 100 / 10;
    double level[kCount], noise[kCount];
    for (int i = 0; i < kCount; i++) {
        // The record holds linear amplitudes, so 18.7 dB is stored as 8.61. The noise lies 10 dB
        // lower in each band, which leads to a background correction of about 0.46 dB throughout.
        level[i] = std::pow(10.0, kLevels[i] / 20.0);
        noise[i] = std::pow(10.0, (kLevels[i] - 10) / 20.0);
    }
    r.m_TXLevel.setBand3Values(kCount, kCentres, level);
    r.m_TXNoise.setBand3Values(kCount, kCentres, noise);
    r.m_TXReverb.Clear();
    r.m_TXReverb.thirdOctaveBands = kCount;
    for (int i = 0; i < kCount; i++) {
        r.m_TXReverb.SetThirdOctaveValue(-1, i, kCentres[i]);
        r.m_TXReverb.SetThirdOctaveValue(2, i, r.m_TXReverbWideband);
    }
    m_LevelLoaded = m_NoiseLoaded = m_ReverbLoaded = 1;
    // One position with three microphones matches the three level records below. Having more than
    // one record sends the calculation through the separate correction of each measurement and
    // makes the report print its single-measurement tables.
    r.m_TXPositionCount = 1;
    r.m_TXMicCounts.RemoveAll();
    r.m_TXMicCounts.Add(3);
    r.m_TXLevelArray.SetSize(3);
    for (int i = 0; i < 3; i++)
        r.m_TXLevelArray[i] = r.m_TXLevel;
    r.m_TXNoiseArray.SetSize(2);
    for (int i = 0; i < 2; i++)
        r.m_TXNoiseArray[i] = r.m_TXNoise;
    UpdateButtonColours();
}

void RegisterSoundPowerDlgTemplate() {
    RegisterSoundPowerTemplate();
}
