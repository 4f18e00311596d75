// The window of the sound insulation dialog: its template, start, state buttons, the value and spectrum
// editors, sets, the demo data, the meter import and the evaluation.
#include <cmath>
#include <mutex>
#include <vector>

#include "building/geometry_dlg.h"
#include "building/sound_insulation_dlg.h"
#include "building/sound_insulation_pictures.h"
#include "common/controls/file_choosers.h"
#include "common/controls/room_description_dlg.h"
#include "common/file_helpers.h"
#include "common/folder_tree.h"
#include "common/path_helpers.h"
#include "common/shell_functions.h"
#include "dialogs/entry/calibration_ref_level_dlg.h"
#include "platform/framework/combo_box.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "room/spectrum_dlg.h"
#include "texts/lang_string.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGrey = RGB(150, 150, 150);

const char* const kSetDescription = "Bauakustik";

// Both constructors call this, and call_once keeps a second dialog from registering the template
// again. The captions written here last only for controls that OnInitDialog does not relabel
// through GetLangString, such as Demo and Info.
void RegisterSoundInsulationTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace dlg;
        DialogTemplate t;
        t.id = IDD_SOUND_INSULATION;
        t.caption = "Bauakustik";
        t.cx = 463;
        t.cy = 198;
        t.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        const DWORD owner = BS_OWNERDRAW;
        // The order of the four radio buttons carries meaning: DDX_Radio stores the position
        // within the group, so standard is 0, 50-5000 Hz is 1, 50-3150 Hz is 2 and 100-5000 Hz is
        // 3, the same numbers the click handlers set. The two hidden ones must therefore keep
        // their place.
        t.items = {
            GroupBox("Senderaum", IDC_INSULATION_SOURCE_GROUP, 7, 7, 150, 110),
            GroupBox("Empfangsraum", IDC_INSULATION_RECEIVING_GROUP, 215, 7, 150, 110),
            PushButton("Pegel", IDC_INSULATION_SOURCE_LEVEL, 14, 20, 90, 16, owner),
            PushButton("EDT", IDC_INSULATION_EDIT_SOURCE, 110, 18, 20, 20, BS_BITMAP),
            Control("EDT", IDC_INSULATION_IMPACT_PICTURE, "Button",
                    BS_PUSHBUTTON | BS_BITMAP | WS_CHILD | WS_VISIBLE, 14, 42, 130, 52),
            Control("Button1", IDC_INSULATION_PARTITION_PICTURE, "Button",
                    BS_PUSHBUTTON | BS_BITMAP | WS_CHILD | WS_VISIBLE, 165, 7, 40, 160),
            PushButton("Pegel", IDC_INSULATION_RECEIVING_LEVEL, 222, 20, 90, 16, owner),
            PushButton("EDT", IDC_INSULATION_EDIT_RECEIVING, 318, 18, 20, 20, BS_BITMAP),
            PushButton("Fremdgeräusch", IDC_INSULATION_NOISE, 222, 40, 90, 16, owner),
            PushButton("EDT", IDC_INSULATION_EDIT_NOISE, 318, 38, 20, 20, BS_BITMAP),
            PushButton("Nachhallzeit", IDC_INSULATION_REVERB, 222, 60, 90, 16, owner),
            PushButton("EDT", IDC_INSULATION_EDIT_REVERB, 318, 58, 20, 20, BS_BITMAP),
            PushButton("RT60", IDC_INSULATION_WIDEBAND, 222, 80, 44, 16, owner),
            PushButton("Geometrie", IDC_INSULATION_GEOMETRY, 270, 80, 42, 16, owner),
            PushButton("Auswertung", IDC_INSULATION_EVALUATE, 375, 7, 80, 16),
            PushButton("Laden", IDC_INSULATION_LOAD, 375, 27, 80, 14),
            PushButton("Speichern", IDC_INSULATION_SAVE, 375, 44, 80, 14),
            PushButton("Demo", IDC_INSULATION_DEMO, 375, 61, 80, 14),
            PushButton("Info", IDC_INSULATION_INFO, 375, 78, 80, 14),
            PushButton("Import Data from    SVANTEK 97X", IDC_INSULATION_IMPORT, 375, 95, 80, 22,
                       BS_MULTILINE),
            GroupBox("Frequenzbereich", IDC_INSULATION_RANGE_GROUP, 7, 122, 150, 56),
            Group(RadioButton("Standard (100-3150Hz)", IDC_INSULATION_RANGE_STANDARD, 14, 134, 120, 10)),
            RadioButton("50-5000Hz", IDC_INSULATION_RANGE_50_5000, 14, 148, 120, 10),
            Hidden(RadioButton("50-3150Hz", IDC_INSULATION_RANGE_50_3150, 14, 162, 60, 10)),
            Hidden(RadioButton("100-5000Hz", IDC_INSULATION_RANGE_100_5000, 80, 162, 60, 10)),
            LText("Beschreibung", IDC_INSULATION_DESCRIPTION_LABEL, 215, 124, 80, 8),
            EditText(IDC_INSULATION_DESCRIPTION, 215, 134, 150, 12),
            Hidden(ComboBox(IDC_INSULATION_STANDARD, 215, 152, 80, 60)),
            Hidden(ComboBox(IDC_INSULATION_QUANTITY, 300, 152, 65, 60)),
            DefPushButton("OK", IDOK, 375, 160, 38, 14),
            PushButton("Cancel", IDCANCEL, 417, 160, 38, 14),
        };
        RegisterDialogTemplate(t);
    });
}

void ShowText(const CString& text) {
    AfxMessageBox(text);
}

bool AskYesNo(const char* text) {
    return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void Show(CWnd& dlg, int id, bool show) {
    if (CWnd* w = dlg.GetDlgItem(id))
        w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// Reads the control's own style bit instead of asking IsWindowVisible, which would also answer no
// while the dialog around it is not yet shown.
bool Visible(CWnd& dlg, int id) {
    CWnd* w = dlg.GetDlgItem(id);
    return w && (w->GetStyle() & WS_VISIBLE);
}

// Null when the dialog has no such control, which a template passed to the second constructor may
// lack; the callers test for it.
CComboBox* List(CWnd& dlg, int id) {
    return static_cast<CComboBox*>(dlg.GetDlgItem(id));
}

// Asks for a 1-based number from 1 to count; false when cancelled.
bool AskNumber(CWnd* parent, const CString& caption, const CString& label, int count, int& value) {
    CCalibrationRefLevelDlg ask(parent);
    ask.m_strCaption = caption;
    ask.m_strLabel = label;
    ask.m_strUnit = "";
    ask.m_dMinimum = 1;
    ask.m_dMaximum = count;
    ask.m_dValue = value;
    if (ask.DoModal() != IDOK)
        return false;
    // Reached on OK only, so a cancelled question leaves the caller's preset in value. The cast
    // drops decimals: 2.7 becomes 2.
    value = static_cast<int>(ask.m_dValue);
    return true;
}

// Example spectra of the demo, dB (the wall and the slab of the ISO 717 examples), and their extensions
// below 100 Hz and above 3150 Hz for the extended range.
const double kCentres[] = {50,  63,  80,   100,  125,  160,  200,  250,  315,  400, 500,
                           630, 800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000};
const double kWall[] = {28.4, 30.1, 33.5, 36.2, 38.5, 40.1, 42.8, 44.0, 46.3, 48.9, 50.2,
                        52.7, 54.1, 56.0, 57.4, 58.3, 59.0, 58.1, 57.5, 58.9, 60.2};
const double kSlab[] = {58.2, 60.4, 62.1, 63.5, 64.2, 65.0, 66.1, 66.8, 67.5, 68.2, 68.9,
                        69.4, 70.0, 70.3, 70.1, 69.6, 68.8, 67.9, 66.5, 65.0, 63.2};
// The extended range takes the tables whole. The standard range starts at index 3, which is 100
// Hz, and its 16 bands end at index 18, which is 3150 Hz. The three tables must keep the same
// length and order, as one offset serves them all.
constexpr int kExtendedBands = 21;
constexpr int kStandardBands = 16;
constexpr int kStandardFirst = 3;

// Stores levels as amplitudes, 10^(dB/20), the form the spectrum editor expects. With dB null,
// every band gets the flat level: 0 dB becomes 1 and -60 dB becomes 0.001. The count must not
// exceed kExtendedBands, the size of the local array.
void SetBands(CLevelResult& record, const double* centres, const double* dB, double flat, int count) {
    double amplitudes[kExtendedBands];
    for (int i = 0; i < count; i++)
        amplitudes[i] = std::pow(10.0, (dB ? dB[i] : flat) / 20.0);
    record.setBand3Values(count, centres, amplitudes);
}

} // namespace

BEGIN_MESSAGE_MAP(CSoundInsulationDlg, CDialog)
ON_BN_CLICKED(IDC_INSULATION_SOURCE_LEVEL, OnSourceLevel)
ON_BN_CLICKED(IDC_INSULATION_RECEIVING_LEVEL, OnReceivingLevel)
ON_BN_CLICKED(IDC_INSULATION_REVERB, OnReverberation)
ON_BN_CLICKED(IDC_INSULATION_NOISE, OnBackgroundNoise)
ON_BN_CLICKED(IDC_INSULATION_GEOMETRY, OnGeometry)
ON_BN_CLICKED(IDC_INSULATION_WIDEBAND, OnWidebandReverb)
ON_BN_CLICKED(IDC_INSULATION_EDIT_SOURCE, OnEditSourceSpectrum)
ON_BN_CLICKED(IDC_INSULATION_EDIT_RECEIVING, OnEditReceivingSpectrum)
ON_BN_CLICKED(IDC_INSULATION_EDIT_NOISE, OnEditNoiseSpectrum)
ON_BN_CLICKED(IDC_INSULATION_EDIT_REVERB, OnEditReverbSpectrum)
ON_BN_CLICKED(IDC_INSULATION_RANGE_STANDARD, OnRange100To3150)
ON_BN_CLICKED(IDC_INSULATION_RANGE_50_5000, OnRange50To5000)
ON_BN_CLICKED(IDC_INSULATION_RANGE_50_3150, OnRange50To3150)
ON_BN_CLICKED(IDC_INSULATION_RANGE_100_5000, OnRange100To5000)
ON_BN_CLICKED(IDC_INSULATION_INFO, OnInfo)
ON_BN_CLICKED(IDC_INSULATION_LOAD, OnLoad)
ON_BN_CLICKED(IDC_INSULATION_SAVE, OnSave)
ON_BN_CLICKED(IDC_INSULATION_DEMO, OnDemo)
ON_BN_CLICKED(IDC_INSULATION_IMPORT, OnImportMeter)
ON_BN_CLICKED(IDC_INSULATION_EVALUATE, OnEvaluate)
END_MESSAGE_MAP()

CSoundInsulationDlg::CSoundInsulationDlg(CWnd* pParent) : CDialog(IDD_SOUND_INSULATION, pParent) {
    // Registration has to precede DoModal or Create, which look the template up by its id; the
    // same goes for the pictures that OnInitDialog loads.
    RegisterSoundInsulationTemplate();
    RegisterSoundInsulationPictures();
    Init();
}

CSoundInsulationDlg::CSoundInsulationDlg(UINT templateId, CWnd* pParent) : CDialog(templateId, pParent) {
    RegisterSoundInsulationTemplate();
    RegisterSoundInsulationPictures();
    Init();
}

// A window still open is closed here, while the bitmaps and attached buttons it uses are still
// alive; members are destroyed only after this body.
CSoundInsulationDlg::~CSoundInsulationDlg() {
    if (GetSafeHwnd())
        DestroyWindow();
}

void CSoundInsulationDlg::Init() {
    // With DDX_Radio, -1 stands for no button selected.
    m_Record.m_FrequencyRangeMode = -1;
    m_SetFolder = GetAppFolderTree().GetPath(FOLDER_BUILDING_ACOUSTICS);
    m_Channel = 0;
    m_PlotFile.Empty();
    m_Record.m_Mode = 1;
    // The constructor's own Reset; a derived dialog's constructor runs its own after this.
    CSoundInsulationDlg::Reset();
}

void CSoundInsulationDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_INSULATION_RANGE_STANDARD, m_Record.m_FrequencyRangeMode);
    DDX_Text(pDX, IDC_INSULATION_DESCRIPTION, m_Record.m_Comment);
}

// BM_SETIMAGE hands over only the handle, and the bitmap stays with the caller. It must outlive
// the button, which is why the pictures are members and not locals of OnInitDialog. A picture that
// failed to load leaves the button as it is.
void CSoundInsulationDlg::SetButtonPicture(int id, CBitmap& picture) {
    if (!picture.GetSafeHandle())
        return;
    if (CWnd* button = GetDlgItem(id))
        button->SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture.GetSafeHandle()));
}

// Copies the list index into m_UsePositions: 0 for the ISO 140 entry, 1 for the ISO 16283 entry.
// While the list is hidden the record's value stands, so modes without the list do not overwrite
// it.
void CSoundInsulationDlg::TakeStandardChoice() {
    if (!GetSafeHwnd() || !Visible(*this, IDC_INSULATION_STANDARD))
        return;
    // A list without a selection (the laboratory list has one entry) leaves the choice as it is.
    if (CComboBox* list = List(*this, IDC_INSULATION_STANDARD))
        if (list->GetCurSel() >= 0)
            m_Record.m_UsePositions = list->GetCurSel();
}

// Counterpart of TakeStandardChoice. An index beyond the last entry clears the selection, as when
// m_UsePositions is 1 and the list holds the single laboratory entry.
void CSoundInsulationDlg::ShowStandardList() {
    Show(*this, IDC_INSULATION_STANDARD, true);
    if (CComboBox* list = List(*this, IDC_INSULATION_STANDARD))
        list->SetCurSel(m_Record.m_UsePositions);
}

BOOL CSoundInsulationDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const std::pair<int, int> captions[] = {
        {IDC_INSULATION_SOURCE_GROUP, 1000683}, {IDC_INSULATION_RECEIVING_GROUP, 1000684},
        {IDC_INSULATION_SOURCE_LEVEL, 1000026}, {IDC_INSULATION_RECEIVING_LEVEL, 1000026},
        {IDC_INSULATION_NOISE, 1000714},        {IDC_INSULATION_REVERB, 1000035},
        {IDC_INSULATION_GEOMETRY, 1000715},     {IDC_INSULATION_EVALUATE, 1000685},
        {IDC_INSULATION_LOAD, 1000150},         {IDC_INSULATION_SAVE, 1000151},
        {IDC_INSULATION_RANGE_GROUP, 1000651},  {IDC_INSULATION_DESCRIPTION_LABEL, 1000713},
    };
    for (const auto& c : captions)
        SetDlgItemText(c.first, GetLangString(c.second));
    SetWindowText(GetLangString(1000682));
    m_EditPicture.LoadBitmap(IDB_INSULATION_EDIT);
    m_PartitionPicture.LoadBitmap(IDB_INSULATION_PARTITION);
    m_TappingPicture.LoadBitmap(IDB_INSULATION_TAPPING);
    for (int id : {IDC_INSULATION_EDIT_SOURCE, IDC_INSULATION_EDIT_RECEIVING, IDC_INSULATION_EDIT_NOISE,
                   IDC_INSULATION_EDIT_REVERB})
        SetButtonPicture(id, m_EditPicture);
    SetButtonPicture(IDC_INSULATION_PARTITION_PICTURE, m_PartitionPicture);
    SetButtonPicture(IDC_INSULATION_IMPACT_PICTURE, m_TappingPicture);
    // The buttons are attached before UpdateButtonColors runs further down, as that call sets
    // colours on these objects.
    m_TXLevelButton.Attach(IDC_INSULATION_SOURCE_LEVEL, this, 0, 0, 0, 0);
    m_RXLevelButton.Attach(IDC_INSULATION_RECEIVING_LEVEL, this, 0, 0, 0, 0);
    m_NoiseButton.Attach(IDC_INSULATION_NOISE, this, 0, 0, 0, 0);
    m_ReverbButton.Attach(IDC_INSULATION_REVERB, this, 0, 0, 0, 0);
    m_GeometryButton.Attach(IDC_INSULATION_GEOMETRY, this, 0, 0, 0, 0);
    m_WidebandButton.Attach(IDC_INSULATION_WIDEBAND, this, 0, 0, 0, 0);

    CBuildingAcousticsRecord& r = m_Record;
    CComboBox* quantity = List(*this, IDC_INSULATION_QUANTITY);
    // Only mode 1 offers a choice of quantity. The list position is the quantity number 0 to 3
    // that OnEvaluate reads back into m_SubModeReporting, so the labels must be added in that
    // order and the list must stay unsorted.
    if (r.m_Mode == 1 && quantity) {
        Show(*this, IDC_INSULATION_QUANTITY, true);
        quantity->ResetContent();
        for (int q = 0; q < 4; q++)
            quantity->AddString(CBuildingAcousticsRecord::GetQuantityLabel(q, 1, r.m_SubMode));
        quantity->SetCurSel(r.m_SubModeReporting);
    } else {
        Show(*this, IDC_INSULATION_QUANTITY, false);
    }
    CComboBox* standard = List(*this, IDC_INSULATION_STANDARD);
    if (standard) {
        standard->ResetContent();
        // The entries are filled before ShowStandardList selects one. Their order defines
        // m_UsePositions, so the older standard has to stay first in both branches.
        if (r.m_Mode == 2) {
            standard->AddString("ISO 140-7");
            standard->AddString("ISO 16283-2");
        } else {
            standard->AddString("ISO 140-4");
            standard->AddString("ISO 16283-1");
        }
    }
    if (r.m_Mode == 2)
        ShowStandardList();
    // Modes 2 and 3 work without a source room level, so its button and editor go. The other modes
    // have no use for the tapping picture, and they get the standard list that mode 2 has already
    // received above.
    if (r.m_Mode == 2 || r.m_Mode == 3) {
        Show(*this, IDC_INSULATION_SOURCE_LEVEL, false);
        Show(*this, IDC_INSULATION_EDIT_SOURCE, false);
    } else {
        Show(*this, IDC_INSULATION_IMPACT_PICTURE, false);
        ShowStandardList();
    }
    UpdateButtonColors();
    // Window mode starts from a fixed area, and window, vent and element modes from a fixed
    // volume. Both replace what the record held when the dialog opens.
    if (r.IsWindowMode())
        r.m_WallArea = 1.875;
    if (r.IsWindowMode() || r.IsVentMode() || r.IsElementMode())
        r.m_RXVolume = 58.2;
    // Comes after the general filling of the list, because it swaps the two field standards for
    // the single laboratory one and selects it.
    if (r.IsLabElementMode()) {
        SetWindowText("ISO 10140-2");
        if (standard) {
            standard->ResetContent();
            standard->AddString("ISO 10140-2");
        }
        Show(*this, IDC_INSULATION_STANDARD, true);
        if (standard)
            standard->SetCurSel(0);
    }
    return TRUE;
}

// Green means present. Missing data are red where OnEvaluate may insist on them, namely levels and
// reverberation, and grey where they are optional, namely noise and the wideband time. Callers run
// this after each change of the flags or the wideband time.
void CSoundInsulationDlg::UpdateButtonColors() {
    if (!GetSafeHwnd())
        return;
    m_TXLevelButton.SetColor(kBlack, m_TXLoaded ? kGreen : kRed);
    m_RXLevelButton.SetColor(kBlack, m_RXLoaded ? kGreen : kRed);
    m_ReverbButton.SetColor(kBlack, m_ReverbLoaded ? kGreen : kRed);
    m_WidebandButton.SetColor(kBlack, m_Record.m_RXReverbWideband > 0 ? kGreen : kGrey);
    m_NoiseButton.SetColor(kBlack, m_NoiseLoaded > 0 ? kGreen : kGrey);
    Invalidate(FALSE);
}

// Sets the flags from the band counts after data arrive in bulk. It only raises flags; lowering
// them is left to Reset.
void CSoundInsulationDlg::MarkLoadedData() {
    if (m_Record.m_TXLevel.band3Count > 0)
        m_TXLoaded = 1;
    if (m_Record.m_RXLevel.band3Count > 0)
        m_RXLoaded = 1;
    if (m_Record.m_RXReverb.thirdOctaveBands > 0)
        m_ReverbLoaded = 1;
    if (m_Record.m_RXNoise.band3Count > 0)
        m_NoiseLoaded = 1;
    UpdateButtonColors();
}

// False means that a control's content was rejected by UpdateData and the caller must stop.
// Without a window there is nothing to read and the record is used as it stands.
bool CSoundInsulationDlg::TakeControlValues() {
    if (GetSafeHwnd() && !UpdateData(TRUE))
        return false;
    return true;
}

void CSoundInsulationDlg::OnGeometry() {
    CBuildingAcousticsRecord& r = m_Record;
    // The flag drops before the dialog opens and rises only on OK, so a cancelled visit counts as
    // geometry not set.
    m_GeometrySet = 0;
    if (r.IsWindowMode())
        r.m_WallArea = 1.875;
    CGeometryDlg dlg(this);
    dlg.m_Mode = r.m_Mode;
    dlg.m_Area = r.m_WallArea;
    dlg.m_Volume = r.m_RXVolume;
    if (dlg.DoModal() == IDOK) {
        r.m_WallArea = dlg.m_Area;
        r.m_RXVolume = dlg.m_Volume;
        m_GeometrySet = 1;
        // In window mode the area is fixed, so whatever the geometry dialog returned is replaced
        // again; the volume is kept.
        if (r.IsWindowMode())
            r.m_WallArea = 1.875;
        // Only a notice: the corrected area is computed for the text, while m_WallArea keeps the
        // value that was entered.
        if (r.m_Mode == 1 && !r.IsWindowMode() && r.m_WallArea < 10) {
            CString text;
            text.Format(
                "Die Fläche beträgt weniger als 10m². Gemäß ISO 140-4:1998 Abschnitt 3.5 wird mit der "
                "korrigierten Fläche %.1fm² ausgewertet.",
                CBuildingAcousticsRecord::GetEffectivePartitionArea(r.m_WallArea, r.m_RXVolume));
            ShowText(text);
        }
    }
    UpdateButtonColors();
}

void CSoundInsulationDlg::OnWidebandReverb() {
    CCalibrationRefLevelDlg ask(this);
    ask.m_strCaption = "Nachhallzeit breitbandig";
    ask.m_strLabel = "RT60";
    ask.m_strUnit = "s";
    ask.m_dMinimum = 0;
    ask.m_dMaximum = 200000;
    ask.m_dValue = m_Record.m_RXReverbWideband;
    if (ask.DoModal() == IDOK)
        m_Record.m_RXReverbWideband = ask.m_dValue;
    UpdateButtonColors();
}

// Picks the spectrum to edit by asking for position and microphone, then falls back to the room's
// overall level when no single record was chosen. Here s and k count from 0 while the questions
// count from 1, and i is the index into the level array, with -1 for the overall level.
void CSoundInsulationDlg::EditPositionSpectrum(bool source) {
    CBuildingAcousticsRecord& r = m_Record;
    const int positions = source ? r.m_TXPositionCount : r.m_RXPositionCount;
    const CUIntArray& mics = source ? r.m_TXMicCounts : r.m_RXMicCounts;
    CLevelResultArray& records = source ? r.m_TXLevelArray : r.m_RXLevelArray;
    int s = 0, k = 0, i = -1;
    if (positions > 1) {
        const CString name = GetLangString(1000706);
        CString caption, label;
        caption.Format("Position %s", (const char*)name);
        label.Format("Position %s 1..%i", (const char*)name, positions);
        int value = s + 1;
        if (AskNumber(this, caption, label, positions, value))
            s = value - 1;
    }
    // A microphone is asked for only if the position has at least two. Cancelling this question
    // leaves i at -1 and so leads to the overall level.
    if (mics.GetSize() > 0 && s >= 0 && s < mics.GetSize() && mics[s] >= 2) {
        const int count = static_cast<int>(mics[s]);
        CString label;
        label.Format("Position Mikrofon 1..%i", count);
        int value = k + 1;
        if (AskNumber(this, "Position Mikrofon", label, count, value)) {
            k = value - 1;
            i = k;
            // The level array lists all microphones position after position, so those of the
            // earlier positions are skipped. With counts 3, 2 and 4, position 3 and microphone 2
            // give i = 1 + 3 + 2 = 6.
            for (int p = 0; p < s; p++)
                i += static_cast<int>(mics[p]);
        }
    }
    CLevelResult* record = &(source ? r.m_TXLevel : r.m_RXLevel);
    CString title;
    if (i >= 0 && i < records.GetSize()) {
        record = &records[i];
        if (source)
            title.Format("Quelle #%i Mic #%i", s + 1, k + 1);
        else
            title.Format("%s #%i Mic #%i", (const char*)GetLangString(1000831), s + 1, k + 1);
    } else {
        // An index beyond the stored records is dropped as well, which also suppresses the message
        // below; the title stays empty for the overall level.
        i = -1;
    }
    // The message appears only when a single microphone's record was really changed, not after an
    // edit of the overall level.
    if (EditLevelSpectrum(*record, title) && i >= 0)
        ShowText(GetLangString(1000833));
}

void CSoundInsulationDlg::OnEditSourceSpectrum() {
    EditPositionSpectrum(true);
}

void CSoundInsulationDlg::OnEditReceivingSpectrum() {
    EditPositionSpectrum(false);
}

void CSoundInsulationDlg::OnEditNoiseSpectrum() {
    EditLevelSpectrum(m_Record.m_RXNoise, "mittlerer Ruhepegel");
}

// Works like EditLevelSpectrum, but in seconds and without conversion. In the third-octave table,
// row -1 holds the centre frequencies and row 2 the T20 values. Returns 0 on Cancel, otherwise
// whether the editor reports a change.
int CSoundInsulationDlg::EditReverbSpectrum(CReverb_results& record) {
    int first = 0, count = 0;
    record.GetBandRange(3, 50, 5000, first, count);
    std::vector<float> centres, values;
    for (int b = first; b < first + count; b++) {
        centres.push_back(static_cast<float>(record.GetThirdOctaveValue(-1, b)));
        values.push_back(static_cast<float>(record.GetThirdOctaveValue(2, b)));
    }
    CSpectrumDlg dlg(this);
    dlg.m_LevelHeader = "RT60 (T20) [s]";
    dlg.m_LevelFormat = 2;
    dlg.m_Frequency = centres.data();
    dlg.m_Level = values.data();
    dlg.m_BandCount = static_cast<int>(values.size());
    if (dlg.DoModal() != IDOK)
        return 0;
    // The editor's list starts at 0 but the table at band first, hence the offset. Only row 2 is
    // written, so the centre frequencies stay.
    for (int j = 0; j < static_cast<int>(values.size()); j++)
        record.SetThirdOctaveValue(2, first + j, values[j]);
    return dlg.m_Changed;
}

void CSoundInsulationDlg::OnEditReverbSpectrum() {
    EditReverbSpectrum(m_Record.m_RXReverb);
}

// The four range handlers store the choice at once, so m_FrequencyRangeMode is current even before
// the next UpdateData. Their numbers must match the order of the radio buttons in the template.
void CSoundInsulationDlg::OnRange100To3150() {
    m_Record.m_FrequencyRangeMode = 0;
}

void CSoundInsulationDlg::OnRange50To5000() {
    m_Record.m_FrequencyRangeMode = 1;
}

void CSoundInsulationDlg::OnRange50To3150() {
    m_Record.m_FrequencyRangeMode = 2;
}

void CSoundInsulationDlg::OnRange100To5000() {
    m_Record.m_FrequencyRangeMode = 3;
}

void CSoundInsulationDlg::OnInfo() {
    CRoomDescriptionDlg dlg(this);
    dlg.m_nMode = 1;
    // The dialog class derives from CRoomDescription, so assigning through the base copies just
    // the description in, and back out on OK.
    static_cast<CRoomDescription&>(dlg) = m_Record.m_Description;
    if (dlg.DoModal() == IDOK)
        m_Record.m_Description = static_cast<const CRoomDescription&>(dlg);
}

void CSoundInsulationDlg::OnLoad() {
    bool descriptionOnly = false;
    // Receiving levels stand for existing measurements. Refusing to overwrite them leads to a
    // second question, which offers to load the description alone; refusing that too ends the
    // load.
    if (m_Record.m_RXLevel.band3Count > 0) {
        if (!AskYesNo("Sie haben bereits Messwerte eingegeben.Möchten Sie diese überschreiben?")) {
            if (!AskYesNo("Möchten Sie die nur die Angaben zur Messung laden?"))
                return;
            descriptionOnly = true;
        }
    }
    // The file choosers take the file extension as second argument, as the "html" in OnEvaluate
    // shows, so m_SetName serves as the extension of the set files.
    const CString path = AskOpenFileName(kSetDescription, m_Record.m_SetName, m_SetFolder);
    if (path.IsEmpty())
        return;
    if (descriptionOnly) {
        // Returns before MarkLoadedData and the control update, as the measured data stay as they
        // were.
        m_Record.LoadDescription(path);
        return;
    }
    m_Record.Load(path);
    MarkLoadedData();
    if (GetSafeHwnd()) {
        // Pushes the loaded range and comment to the controls; otherwise the next UpdateData(TRUE)
        // would write the old screen contents back over them.
        UpdateData(FALSE);
        ShowStandardList();
    }
}

void CSoundInsulationDlg::OnSave() {
    const CString path = AskSaveFileName(kSetDescription, m_Record.m_SetName, m_SetFolder);
    if (path.IsEmpty())
        return;
    // Controls are read only once a path is chosen, so a cancelled save does not touch the record.
    if (!TakeControlValues())
        return;
    TakeStandardChoice();
    m_Record.Save(path);
}

void CSoundInsulationDlg::OnDemo() {
    LoadDemoData();
}

void CSoundInsulationDlg::LoadDemoData() {
    Reset();
    // Must follow the reset: it brings the range and comment on the screen into the cleared
    // record, and the range decides below which bands are filled.
    if (!TakeControlValues())
        return;
    CBuildingAcousticsRecord& r = m_Record;
    if (GetSafeHwnd())
        ShowStandardList();
    r.m_RXVolume = 100;
    r.m_WallArea = 10;
    // Sabine's relation T = 0.161 V / A with an absorption area of 10 m²: 0.161 * 100 / 10 gives
    // 1.61 s. The absorption area then equals the partition area, so their ratio adds no
    // correction.
    r.m_RXReverbWideband = 0.161 * r.m_RXVolume / r.m_WallArea;
    const bool extended = r.m_FrequencyRangeMode == 1;
    const int count = extended ? kExtendedBands : kStandardBands;
    const int first = extended ? 0 : kStandardFirst;
    const double* centres = kCentres + first;
    if (extended) {
        // The value -1 means that no wideband time is given, since the tests elsewhere ask for
        // more than 0. OnEvaluate then checks the reverberation spectrum instead, filled below
        // with 0.161 * 37.6 / 10, about 0.605 s.
        r.m_RXReverbWideband = -1;
        r.m_RXVolume = 37.6;
        r.m_WallArea = 13.4;
    }
    const double t20 = extended ? 0.161 * 37.6 / 10 : r.m_RXReverbWideband;
    // Mode 2 needs the level in the receiving room, so the slab spectrum goes there. Otherwise the
    // wall spectrum is the source level against a flat 0 dB, which makes the level difference the
    // table itself: 36.2 - 0 = 36.2 dB at 100 Hz.
    if (r.m_Mode == 2) {
        SetBands(r.m_RXLevel, centres, kSlab + first, 0, count);
        SetBands(r.m_TXLevel, centres, nullptr, 0, count);
    } else {
        SetBands(r.m_TXLevel, centres, kWall + first, 0, count);
        SetBands(r.m_RXLevel, centres, nullptr, 0, count);
    }
    // Far below the 0 dB receiving level, so the noise is present without mattering to the result.
    SetBands(r.m_RXNoise, centres, nullptr, -60, count);
    r.m_RXReverb.Clear();
    r.m_RXReverb.thirdOctaveBands = count;
    for (int b = 0; b < count; b++) {
        r.m_RXReverb.SetThirdOctaveValue(-1, b, centres[b]);
        r.m_RXReverb.SetThirdOctaveValue(2, b, t20);
    }
    MarkLoadedData();
    // One position with one microphone in each room keeps counts and arrays consistent with the
    // overall levels, and equal counts pass the position test of OnEvaluate.
    r.m_TXPositionCount = r.m_RXPositionCount = 1;
    r.m_TXMicCounts.RemoveAll();
    r.m_TXMicCounts.Add(1);
    r.m_RXMicCounts.RemoveAll();
    r.m_RXMicCounts.Add(1);
    r.m_TXLevelArray.SetSize(1);
    r.m_TXLevelArray[0] = r.m_TXLevel;
    r.m_RXLevelArray.SetSize(1);
    r.m_RXLevelArray[0] = r.m_RXLevel;
}

void CSoundInsulationDlg::OnImportMeter() {
    // The meter data are expected under a fixed name in the documents folder. If the file is
    // absent, the message names the full path, so the user knows where it has to be.
    const CString path = JoinPath(GetAppFolderTree().GetPath(FOLDER_DOCUMENTS), "Bauakustik.xml");
    if (FileExistsLong(path)) {
        m_Record.ImportMeterFile(path);
        MarkLoadedData();
        return;
    }
    CString text;
    text.Format("%s\n'%s'\n\nPlease use the Svantek import tool", (const char*)GetLangString(1000866),
                (const char*)path);
    ShowText(text);
}

// Tests only the two ends of the range, not the bands between, and reports the first end that is
// missing. Data from 100 to 3150 Hz against a range of 50 to 5000 Hz give one message, for 50 Hz.
// Returns true when both limits are found among the centres.
bool CSoundInsulationDlg::CheckCoverage(int roomText, const CString& quantity, int bands,
                                        const float* centres, double fLow, double fHigh, bool noiseText) {
    const bool low = findBandIndex(fLow, bands, centres) >= 0;
    if (low && findBandIndex(fHigh, bands, centres) >= 0)
        return true;
    CString pattern;
    if (!low && noiseText)
        pattern =
            "Empfangsraum / Pegel-Fremdgeräusch. : Für den Bereich ab %.1fHz sind keine Daten vorhanden";
    else
        pattern.Format("%s / %s. : %s", (const char*)GetLangString(roomText), (const char*)quantity,
                       (const char*)GetLangString(low ? 1000816 : 1000815));
    CString text;
    // Second formatting pass: the pattern built above is itself a format string, and the missing
    // frequency is filled in here as a double.
    text.Format(pattern, low ? fHigh : fLow);
    ShowText(text);
    return false;
}

// Checks run from cheap to specific, each one ending the evaluation with its own message: loaded
// flags, matching positions, reverberation, then band coverage. Nothing is calculated until all of
// them pass.
void CSoundInsulationDlg::OnEvaluate() {
    CBuildingAcousticsRecord& r = m_Record;
    if (!TakeControlValues())
        return;
    if (GetSafeHwnd()) {
        TakeStandardChoice();
        CComboBox* quantity = List(*this, IDC_INSULATION_QUANTITY);
        r.m_SubModeReporting = r.m_Mode == 1 && quantity ? quantity->GetCurSel() : 0;
    } else if (r.m_Mode != 1) {
        // Without a window, mode 1 keeps the quantity the caller put into the record; the other
        // modes have just quantity 0.
        r.m_SubModeReporting = 0;
    }
    // A list without a selection returns -1, which is turned into the first quantity.
    if (r.m_SubModeReporting < 0)
        r.m_SubModeReporting = 0;
    if (r.m_Mode == 1 && !m_TXLoaded) {
        ShowText(GetLangString(1000805));
        return;
    }
    // With the newer standard chosen, source and receiving positions are expected in pairs, so
    // their numbers must agree.
    if (r.m_Mode == 1 && r.m_UsePositions == 1 && r.m_TXPositionCount != r.m_RXPositionCount) {
        ShowText(GetLangString(1000807));
        return;
    }
    if (!m_RXLoaded) {
        ShowText(GetLangString(1000806));
        return;
    }
    // A wideband time above 0 can stand in for the spectrum, here and in the coverage test further
    // down. Mode 3 needs neither.
    if (r.m_Mode != 3 && !m_ReverbLoaded && !(r.m_RXReverbWideband > 0)) {
        ShowText(GetLangString(1000808));
        return;
    }
    // Mode 3 evaluates without background noise, so a spectrum left from earlier input is
    // discarded before the checks and the calculation.
    if (r.m_Mode == 3)
        r.m_RXNoise.reset();
    const double fLow = r.GetLowerFrequency(), fHigh = r.GetUpperFrequency();
    const CString level = GetLangString(1000026);
    if (r.m_Mode == 1 &&
        !CheckCoverage(1000683, level, r.m_TXLevel.band3Count, r.m_TXLevel.band3Centre, fLow, fHigh))
        return;
    if (!CheckCoverage(1000684, level, r.m_RXLevel.band3Count, r.m_RXLevel.band3Centre, fLow, fHigh))
        return;
    // Mode 3 compares two receiving levels, so the covered one must span the range just like the
    // other.
    if (r.m_Mode == 3 && !CheckCoverage(1000684, GetLangString(1000813), r.m_RXLevelCovered.band3Count,
                                        r.m_RXLevelCovered.band3Centre, fLow, fHigh))
        return;
    if (r.m_RXNoise.band3Count > 0 && !CheckCoverage(1000684, GetLangString(1000814), r.m_RXNoise.band3Count,
                                                     r.m_RXNoise.band3Centre, fLow, fHigh, true))
        return;
    if (r.m_Mode != 3 && !(r.m_RXReverbWideband > 0) &&
        !CheckCoverage(1000684, "RT60", r.m_RXReverb.thirdOctaveBands, r.m_RXReverb.oct3Fcenter, fLow, fHigh))
        return;
    // The results enter the record before a path is asked for, so they remain even if the user
    // cancels the report.
    r.Calculate();
    CString description;
    description.Format("%s %s", (const char*)GetLangString(1000741), (const char*)GetLangString(1000744));
    const CString path = AskSaveFileName(description, "html", m_SetFolder);
    if (path.IsEmpty())
        return;
    // The set is saved beside the report under the same base name, with m_SetName as extension, so
    // each report keeps its input data.
    r.Save(ChangeExtension(path, r.m_SetName));
    CreateReport(path);
    ShellOpen(path);
}

// Makes the template registration, which is local to this file, callable from outside without
// creating a dialog first.
void RegisterSoundInsulationDlgTemplate() {
    RegisterSoundInsulationTemplate();
}
