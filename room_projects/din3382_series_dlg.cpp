/*
 * Evaluates a line of measuring positions in an open-plan office from three series: speech levels,
 * background levels and chirp measurements with their STI. The buttons choose a section and fill
 * the series, and a loaded flag for each of the three colours its button and gates the evaluation.
 * OnEvaluate merges the background into the STI, sums the band levels, packs the results into a
 * line record and checks that the series match before writeReport computes the key figures and
 * writes the page. The demo buttons take a shorter way: makeDemo builds the line record directly,
 * and the demo flag skips the steps that need measured series.
 */
#include "room_projects/din3382_series_dlg.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "common/controls/file_choosers.h"
#include "common/controls/measurement_place_selection.h"
#include "common/controls/measurement_record.h"
#include "common/file_helpers.h"
#include "common/html_tables.h"
#include "common/html_writer.h"
#include "common/interpolation.h"
#include "common/numeric_helpers.h"
#include "common/path_helpers.h"
#include "common/shell_functions.h"
#include "platform/framework/ddx.h"
#include "platform/framework/dialog_template.h"
#include "platform/system/message_box.h"
#include "room/open_plan_charts.h"
#include "room/report_version_lines.h"
#include "room/windows/room_reverb_settings.h"
#include "room/wizard_level_settings.h"
#include "room/wizard_reverb_settings.h"
#include "texts/lang_string.h"

namespace {

constexpr COLORREF kGreen = RGB(0, 255, 0), kRed = RGB(255, 0, 0), kGrey = RGB(150, 150, 150),
                   kBlack = RGB(0, 0, 0);
constexpr int kOctaves = 7; // 125 Hz .. 8 kHz
const double kOctaveCentres[kOctaves] = {125, 250, 500, 1000, 2000, 4000, 8000};

// The line record's arrays that hold the series beside its level and STI points.
enum { kSeriesBackgroundDb = 0, kSeriesBackgroundDistance = 1, kSeriesSpeechLevel = 6 };
// The line's reference speech power level and source power level.
enum { kReferencePower = 0, kSourcePower = 1 };

// Reached from the dialog's constructor and from RegisterDIN3382SeriesDlgTemplate; the once flag
// makes repeated calls, also from several threads, register the template a single time.
void RegisterTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace dlg;
        DialogTemplate t = ModalFrame(IDD_DIN3382_SERIES, "Auswertung nach DIN3382-3", 300, 200);
        t.items = {
            PushButton("Pegel (rosa Rauschen)", IDC_SERIES_LEVEL, 7, 7, 120, 16, BS_OWNERDRAW),
            PushButton("Fremdger\xC3\xA4usch", IDC_SERIES_BACKGROUND, 7, 27, 120, 16, BS_OWNERDRAW),
            PushButton("Raumakustik (Chirp)", IDC_SERIES_CHIRP, 7, 47, 120, 16, BS_OWNERDRAW),
            PushButton("Auswertung", IDC_SERIES_EVALUATE, 7, 70, 120, 16),
            PushButton("Demo1", IDC_SERIES_DEMO1, 7, 92, 58, 14),
            PushButton("Demo2", IDC_SERIES_DEMO2, 69, 92, 58, 14),
            LText("Beschreibung", 1633, 7, 112, 60, 8),
            EditText(1594, 7, 122, 120, 40, ES_MULTILINE),
            GroupBox("Setup", -1, 140, 7, 150, 70),
            LText("Temperatur", -1, 146, 20, 60, 8),
            EditText(IDC_SERIES_TEMPERATURE, 210, 18, 60, 12),
            LText("Luftdruck", -1, 146, 36, 60, 8),
            EditText(IDC_SERIES_PRESSURE, 210, 34, 60, 12),
            LText("Raumvolumen", -1, 146, 52, 60, 8),
            EditText(IDC_SERIES_VOLUME, 210, 50, 60, 12),
            Hidden(EditText(IDC_SERIES_FMIN, 146, 90, 40, 12)),
            Hidden(EditText(IDC_SERIES_FMAX, 190, 90, 40, 12)),
            Hidden(EditText(IDC_SERIES_RADIUS, 146, 106, 40, 12)),
            Hidden(EditText(IDC_SERIES_AREA, 190, 106, 40, 12)),
            // Kept from the dialog's layout, without function here.
            Hidden(PushButton("Sprachpegel / Schallleistung", 1767, 146, 130, 100, 14)),
            Hidden(PushButton("Laden", 3, 146, 150, 40, 14)),
            Hidden(PushButton("Speichern", 4, 190, 150, 40, 14)),
            Hidden(PushButton("Info", 604, 234, 150, 40, 14)),
            Hidden(GroupBox("", 1718, 140, 80, 150, 45)),
            Hidden(RadioButton("", 1716, 240, 90, 40, 10)),
            Hidden(RadioButton("", 1717, 240, 104, 40, 10)),
            DefPushButton("OK", IDOK, 240, 180, 50, 14),
        };
        RegisterDialogTemplate(t);
    });
}

// Converts a linear amplitude to decibels: 10 gives 20 dB, 100 gives 40 dB. Zero gives minus
// infinity, the same value the report uses where a level is absent.
double Db20(double linear) {
    return 20.0 * std::log10(linear);
}

CString Fmt(const char* format, double value) {
    CString s;
    s.Format(format, value);
    return s;
}

// The target is emptied first, so it ends up with the source's length. Passing the same array
// twice would therefore lose its contents.
void Copy(const CDoubleArray& from, CDoubleArray& to) {
    to.RemoveAll();
    for (int i = 0; i < from.GetSize(); ++i)
        to.Add(from[i]);
}

// The measurement folders of the section the record's room manager chooses; empty when cancelled, the
// manager is off or the section has no positions (with its message).
bool ChooseSectionFolders(CRoomManagerRecord& record, CStringArray& folders) {
    const CString chosen = SelectMeasurementPosition("", record);
    if (chosen.IsEmpty())
        return false;
    // With the manager off the folders argument is left untouched and the result is still true, so
    // the caller goes on with the list it already holds.
    if (record.m_bUseManager) {
        // One positive count is enough; the message appears only when neither microphone nor
        // loudspeaker positions exist.
        if (record.m_nMicrophonePositions <= 0 && record.m_nLoudspeakerPositions <= 0) {
            CString text;
            text.Format(GetLangString(1000828), record.m_location.m_strRoomName.GetString(),
                        record.m_location.m_strSectionName.GetString());
            AfxMessageBox(text);
            return false;
        }
        folders.RemoveAll();
        record.GetMeasurementList(folders);
    }
    return true;
}

// The distance comes from the measurement record of the folder, not from the result file, so both
// have to be present for a usable point.
double MicrophoneDistance(const CRoomManagerRecord& reader, const CString& folder) {
    CMeasurementRecord m;
    reader.ReadMeasurementInfoOfFolder(folder, m);
    return m.m_dMicrophoneDistance;
}

// The example line of nine positions: level falling with distance, STI falling along the line.
const double kDemoDistance[9] = {1, 2, 3, 4, 6, 8, 10, 12, 16};
// From 1 m to 2 m the level drops by 5.8 dB, and the further doublings lie close to that, so the
// logarithmic fit describes the line well.
const double kDemoLevel[9] = {57.4, 51.6, 48.2, 45.7, 42.4, 40.0, 38.2, 36.6, 34.3};
const double kDemoBackground[9] = {35, 35, 35, 35, 35, 35, 35, 35, 35};
// This variant passes STI 0.5 between 6 and 8 m and stays above 0.2 up to 16 m, so its second
// distance is extrapolated. The other variant is at 0.5 at 4 m and passes 0.2 between 12 and 16 m.
const double kDemoSTI1[9] = {0.82, 0.74, 0.68, 0.62, 0.52, 0.45, 0.39, 0.34, 0.27};
const double kDemoSTI2[9] = {0.78, 0.66, 0.57, 0.50, 0.40, 0.33, 0.28, 0.24, 0.19};

} // namespace

BEGIN_MESSAGE_MAP(CDIN3382SeriesDlg, CDialog)
ON_BN_CLICKED(IDC_SERIES_LEVEL, OnLevelSeries)
ON_BN_CLICKED(IDC_SERIES_BACKGROUND, OnBackgroundSeries)
ON_BN_CLICKED(IDC_SERIES_CHIRP, OnChirpSeries)
ON_BN_CLICKED(IDC_SERIES_EVALUATE, OnEvaluateButton)
ON_BN_CLICKED(IDC_SERIES_DEMO1, OnDemo1)
ON_BN_CLICKED(IDC_SERIES_DEMO2, OnDemo2)
ON_WM_CLOSE()
END_MESSAGE_MAP()

CDIN3382SeriesDlg::CDIN3382SeriesDlg(CWnd* pParent) : CDialog(IDD_DIN3382_SERIES, pParent) {
    // The template must be known before DoModal looks it up by its identifier.
    RegisterTemplate();
}

CDIN3382SeriesDlg::~CDIN3382SeriesDlg() = default;

// Each range check directly follows the transfer of its own field, because a failed check puts the
// focus back on the control transferred last. The two frequency limits belong to hidden fields, so
// the user sees no control for them; they bound the band sums in computeBroadbandLevels.
void CDIN3382SeriesDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SERIES_TEMPERATURE, m_dTemperature);
    DDV_MinMaxDouble(pDX, m_dTemperature, -40.0, 100.0);
    DDX_Text(pDX, IDC_SERIES_PRESSURE, m_dPressure);
    DDV_MinMaxDouble(pDX, m_dPressure, 500.0, 2000.0);
    DDX_Text(pDX, IDC_SERIES_VOLUME, m_dVolume);
    DDV_MinMaxDouble(pDX, m_dVolume, 100.0, 100000.0);
    DDX_Text(pDX, IDC_SERIES_FMIN, m_dFreqMin);
    DDV_MinMaxDouble(pDX, m_dFreqMin, 20.0, 2000.0);
    DDX_Text(pDX, IDC_SERIES_FMAX, m_dFreqMax);
    DDV_MinMaxDouble(pDX, m_dFreqMax, 200.0, 20000.0);
}

BOOL CDIN3382SeriesDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Set after the base call, so the UpdateData(FALSE) at the end is what brings these two values
    // into the hidden fields. Without it the next UpdateData(TRUE) would read back older field
    // contents.
    m_dFreqMax = 8000.0;
    m_dFreqMin = 100.0;
    m_bLevelLoaded = m_bBackgroundLoaded = m_bChirpLoaded = 0;
    m_levelButton.Attach(IDC_SERIES_LEVEL, this, kRed, kBlack, kGrey, 2);
    m_backgroundButton.Attach(IDC_SERIES_BACKGROUND, this, kGrey, kBlack, kGrey, 2);
    m_chirpButton.Attach(IDC_SERIES_CHIRP, this, kRed, kBlack, kGrey, 2);
    updateButtonColours();
    UpdateData(FALSE);
    return TRUE;
}

// Maps the loaded flags to the button colours and has to be called after a change of them. The
// window checks let it run while the dialog has no window yet, for example when makeDemo is used
// without showing it.
void CDIN3382SeriesDlg::updateButtonColours() {
    m_levelButton.SetColor(kBlack, m_bLevelLoaded ? kGreen : kRed);
    m_backgroundButton.SetColor(kBlack, m_bBackgroundLoaded ? kGreen : kGrey);
    m_chirpButton.SetColor(kBlack, m_bChirpLoaded ? kGreen : kRed);
    if (m_levelButton.GetSafeHwnd())
        m_levelButton.Invalidate();
    if (m_backgroundButton.GetSafeHwnd())
        m_backgroundButton.Invalidate();
    if (m_chirpButton.GetSafeHwnd())
        m_chirpButton.Invalidate();
}

void CDIN3382SeriesDlg::OnLevelSeries() {
    loadLevelSeries(1);
    updateButtonColours();
    // The demo flag falls even when the choice was cancelled, so the next evaluation works on
    // measured series and not on the example line.
    m_bDemo = 0;
}

void CDIN3382SeriesDlg::OnBackgroundSeries() {
    loadLevelSeries(2);
    updateButtonColours();
    m_bDemo = 0;
}

void CDIN3382SeriesDlg::OnChirpSeries() {
    loadChirpSeries();
    updateButtonColours();
    m_bDemo = 0;
}

// Kind 1 is the speech signal, another value the background. The flag is cleared before the
// chooser opens, so a cancelled choice leaves the series marked as not loaded, although the
// earlier records are still in memory.
void CDIN3382SeriesDlg::loadLevelSeries(int kind) {
    (kind == 1 ? m_bLevelLoaded : m_bBackgroundLoaded) = 0;
    m_nChannel = 0;
    CStringArray& folders = kind == 1 ? m_levelFolders : m_backgroundFolders;
    if (!ChooseSectionFolders(GetLevelWizardSettings(), folders))
        return;
    fillLevelSeries(kind, folders);
}

// Fills one level series from a list of folders and returns its new loaded flag. Folders without a
// result file for the channel are dropped first, so the series has no gaps: nine folders with
// eight files give eight entries. The later pairing of the series goes by index, and checkSeries
// reports a count that differs.
int CDIN3382SeriesDlg::fillLevelSeries(int kind, const CStringArray& folders) {
    std::vector<CLevelResult>& series = kind == 1 ? m_levelSeries : m_backgroundSeries;
    const CString file = CLevelResult::getFileName(m_nChannel);
    CStringArray counted;
    for (int i = 0; i < folders.GetSize(); ++i)
        if (FileExistsLong(JoinPath(folders[i], file)))
            counted.Add(folders[i]);
    series.assign(static_cast<size_t>(counted.GetSize()), CLevelResult());
    for (int i = 0; i < counted.GetSize(); ++i) {
        CLevelResult& r = series[static_cast<size_t>(i)];
        r.load(JoinPath(counted[i], file), "");
        // Set after the load, so the distance of the folder's measurement record is the one that
        // counts.
        r.microphoneDistance = MicrophoneDistance(GetLevelWizardSettings(), counted[i]);
    }
    const int loaded = counted.GetSize() > 0 ? 1 : 0;
    (kind == 1 ? m_bLevelLoaded : m_bBackgroundLoaded) = loaded;
    return loaded;
}

void CDIN3382SeriesDlg::loadChirpSeries() {
    m_bChirpLoaded = 0;
    m_nChannel = 0;
    if (!ChooseSectionFolders(GetRoomReverbSettings(), m_chirpFolders))
        return;
    fillChirpSeries(m_chirpFolders);
}

// Builds four arrays that share one index: reverberation result, STI result, distance and STI
// value. A folder counts by its reverberation file alone; the STI file is loaded without a test
// for its existence, which is why the STI record is cleared before the load.
int CDIN3382SeriesDlg::fillChirpSeries(const CStringArray& folders) {
    const CString file = CReverb_results::GetFileName(m_nChannel);
    CStringArray counted;
    for (int i = 0; i < folders.GetSize(); ++i)
        if (FileExistsLong(JoinPath(folders[i], file)))
            counted.Add(folders[i]);
    const int n = counted.GetSize();
    m_reverbSeries.SetSize(n);
    m_stiSeries.assign(static_cast<size_t>(n), CSTIResult());
    m_chirpDistance.SetSize(n);
    m_stiValue.SetSize(n);
    for (int i = 0; i < n; ++i) {
        CReverb_results& r = m_reverbSeries[i];
        r.Load(JoinPath(counted[i], file), "");
        const double distance = MicrophoneDistance(GetRoomReverbSettings(), counted[i]);
        CSTIResult& sti = m_stiSeries[static_cast<size_t>(i)];
        sti.Clear();
        sti.Load(JoinPath(counted[i], CSTIResult::GetFileName()), "");
        m_chirpDistance[i] = distance;
        // For now this is the STI as stored with the measurement; computeSTIWithBackground later
        // replaces it with the value that includes the background.
        m_stiValue[i] = sti.STI;
    }
    m_bChirpLoaded = n > 0 ? 1 : 0;
    return m_bChirpLoaded;
}

// Runs the evaluation from the loaded series to the opened report. Each failed condition ends it
// with a message and without a file. The order of the steps is fixed: the line record receives
// copies, so the STI and the broadband levels must be final before it is filled.
void CDIN3382SeriesDlg::OnEvaluate() {
    if (GetSafeHwnd())
        UpdateData(TRUE); // 1: a range error has its message; the evaluation goes on
    COpenPlanLine* line = nullptr;
    // In demo mode m_lines already holds the example line from makeDemo, and the record series are
    // empty.
    if (!m_bDemo) { // 2
        if (!m_bLevelLoaded) {
            AfxMessageBox("Es ist keine Pegelmessung mit dem Sprachsignal (pink noise) geladen");
            return;
        }
        if (!m_bBackgroundLoaded) {
            AfxMessageBox("Es ist keine Pegelmessung mit dem Hintergrundger\xC3\xA4usch geladen");
            return;
        }
        if (!m_bChirpLoaded) {
            AfxMessageBox("Es ist keine Chirp-Messung geladen");
            return;
        }
        // Rebuilt from the records on each run, so a second evaluation does not append to the
        // points of the first.
        m_levelDistance.RemoveAll(); // 3
        m_levelDb.RemoveAll();
        for (const CLevelResult& r : m_levelSeries) {
            m_levelDistance.Add(r.microphoneDistance);
            m_levelDb.Add(Db20(r.LAEQ));
        }
        m_backgroundDistance.RemoveAll();
        m_backgroundDb.RemoveAll();
        for (const CLevelResult& r : m_backgroundSeries) {
            m_backgroundDistance.Add(r.microphoneDistance);
            m_backgroundDb.Add(Db20(r.LAEQ));
        }
        // The position at 1 m is the reference for the speech levels below, hence the tolerance of
        // a tenth: a first position at 1.05 m passes, one at 2 m does not. The test looks at index
        // 0 and nothing here sorts the series, so the 1 m folder must come first in the list.
        if (m_levelDistance.GetSize() > 0 && RelativeDifference(m_levelDistance[0], 1.0) > 0.1) { // 4
            AfxMessageBox("Die erste Messposition muss bei 1m sein");
            return;
        }
        computeSTIWithBackground(); // 5
        computeBroadbandLevels();   // 6
        m_lines.clear();            // 7
        m_lines.push_back(std::make_unique<COpenPlanLine>());
        line = m_lines.back().get();
        Copy(m_stiValue, line->m_STI);
        Copy(m_chirpDistance, line->m_STIDistance);
        Copy(m_levelDb, line->m_Level);
        Copy(m_levelDistance, line->m_LevelDistance);
        Copy(m_backgroundDb, line->m_Series[kSeriesBackgroundDb]);
        Copy(m_backgroundDistance, line->m_Series[kSeriesBackgroundDistance]);
        // The vector is copied with the octave spectra and the band sums in it; later changes to
        // m_stiSeries do not reach the line.
        line->m_STIResults = m_stiSeries;
    }
    // The comparison comes after the computations, which limit themselves to the shortest series
    // and so stay within the arrays when the counts differ.
    if (!checkSeries()) // 8
        return;
    for (std::unique_ptr<COpenPlanLine>& l : m_lines) { // 9
        // Both powers are made equal, so the correction that computeLineFigures takes from their
        // difference is 0.
        l->m_dSeriesLevel[kSourcePower] = l->m_dSeriesLevel[kReferencePower];
        if (m_bDemo)
            continue; // the example line brings its speech levels
        CDoubleArray& speech = l->m_Series[kSeriesSpeechLevel];
        const int n = static_cast<int>(m_levelSeries.size());
        speech.SetSize(n);
        // The octave spectrum of the first position serves as reference for each position,
        // including the first itself. The second bound guards the case of fewer STI results than
        // level records.
        for (int j = 0; j < n && j < static_cast<int>(l->m_STIResults.size()); ++j)
            speech[j] =
                l->speechLevelAt(l->m_STIResults[0].signal, l->m_STIResults[static_cast<size_t>(j)].signal);
    }
    // Asked only after the checks have passed. Cancelling leaves the computed line in memory but
    // writes nothing.
    const CString file = AskSaveFileName("DIN3382-3 Bericht", "html", ""); // 10
    if (file.IsEmpty())
        return;
    writeReport(file);
    ShellOpen(file);
}

// Confirms that the three series describe the same positions in the same order, because the
// evaluation pairs them by index. The example line passes at once, since makeDemo leaves the
// record series empty.
bool CDIN3382SeriesDlg::checkSeries() {
    if (m_bDemo)
        return true;
    const int n = static_cast<int>(m_levelSeries.size());
    if (static_cast<int>(m_backgroundSeries.size()) != n) {
        AfxMessageBox(
            "Die Messung f\xC3\xBCr das Hintergrundger\xC3\xA4usch enth\xC3\xA4lt eine abweichende Anzahl "
            "von Messpunkten");
        return false;
    }
    if (m_reverbSeries.GetSize() != n) {
        AfxMessageBox(
            "Die Messung f\xC3\xBCr die Nachhallzeit enth\xC3\xA4lt eine abweichende Anzahl von Messpunkten");
        return false;
    }
    // The comparison is exact, without a tolerance: 4.0 m in one series and 4.01 m in another
    // count as different positions. The same distances in another order are rejected too.
    auto equal = [](const CDoubleArray& a, const CDoubleArray& b) {
        if (a.GetSize() != b.GetSize())
            return false;
        for (int i = 0; i < a.GetSize(); ++i)
            if (a[i] != b[i])
                return false;
        return true;
    };
    if (!equal(m_chirpDistance, m_levelDistance)) {
        AfxMessageBox("Die Messung f\xC3\xBCr STI enth\xC3\xA4lt abweichende Messpositionen");
        return false;
    }
    if (!equal(m_backgroundDistance, m_levelDistance)) {
        AfxMessageBox("Die Messung f\xC3\xBCr das Hintergrundger\xC3\xA4usch enth\xC3\xA4lt abweichende "
                      "Messpositionen");
        return false;
    }
    return true;
}

// Computes the STI under background noise by giving the STI record of each position the octave
// levels of the two level measurements. The octave levels are put together from third-octave
// bands, and the result replaces the measured STI in m_stiValue.
void CDIN3382SeriesDlg::computeSTIWithBackground() {
    if (m_levelSeries.empty())
        return;
    int s = 0, count = 0;
    // The search fixes s as the index of the 100 Hz band, the lowest third of the 125 Hz octave;
    // the steps of three below depend on that start.
    m_levelSeries[0].findBandRange(LEVEL_BANDS_THIRD_OCTAVE, 100.0, 10000.0, s, count);
    const int n = std::min({m_levelSeries.size(), m_backgroundSeries.size(), m_stiSeries.size()}) > 0
                      ? static_cast<int>(
                            std::min({m_levelSeries.size(), m_backgroundSeries.size(), m_stiSeries.size()}))
                      : 0;
    for (int i = 0; i < n; ++i) {
        const CLevelResult& level = m_levelSeries[static_cast<size_t>(i)];
        const CLevelResult& background = m_backgroundSeries[static_cast<size_t>(i)];
        CSTIResult& sti = m_stiSeries[static_cast<size_t>(i)];
        for (int j = 0; j < kOctaves; ++j) {
            double sig = 0.0, bg = 0.0;
            // Three neighbouring thirds form an octave. For j = 0 these are 100, 125 and 160 Hz,
            // for j = 3 they are 800, 1000 and 1250 Hz, and for j = 6 they end at 10000 Hz.
            for (int b = s + 3 * j; b <= s + 3 * j + 2; ++b) {
                // A band past a record's count adds nothing (the accessor gives 0 outside the bands).
                const double L = level.getBand3Value(0, b), B = background.getBand3Value(0, b);
                // Bands add as squares, not as amplitudes: amplitudes 3, 4 and 0 give 25 and thus
                // an octave amplitude of 5.
                sig += L * L;
                bg += B * B;
            }
            sti.signal[j] = std::sqrt(sig);
            sti.noise[j] = std::sqrt(bg);
            // The factor is 10 because sig and bg are still squares here: 100 against 1 is 20 dB,
            // the same as 10 against 1 in amplitude.
            sti.snr[j] = 10.0 * std::log10(sig / bg);
        }
        // Both calls need the seven octaves complete, so they stand after the loop, and
        // STI_withSNR is read only after them.
        sti.Recalculate(0);
        sti.Recalculate(1);
        if (i < m_stiValue.GetSize())
            m_stiValue[i] = sti.STI_withSNR;
    }
}

// Sums the third-octave bands between m_dFreqMin and m_dFreqMax to one value per position, for
// signal and background, unweighted and A-weighted. The results go into the STI records, from
// which writeReport takes its level columns. They can differ from the LAEQ in the level records,
// because only bands in the chosen range count.
void CDIN3382SeriesDlg::computeBroadbandLevels() {
    if (m_levelSeries.empty())
        return;
    CLevelResult weights;
    weights.setAWeighting();
    int start = 0, count = 0;
    // The range of the first record is used for the whole series, so the records are taken to
    // share one band layout.
    m_levelSeries[0].findBandRange(LEVEL_BANDS_THIRD_OCTAVE, m_dFreqMin, m_dFreqMax, start, count);
    const size_t n = std::min({m_levelSeries.size(), m_backgroundSeries.size(), m_stiSeries.size()});
    for (size_t i = 0; i < n; ++i) {
        const CLevelResult& level = m_levelSeries[i];
        const CLevelResult& background = m_backgroundSeries[i];
        double sz = 0, sa = 0, bz = 0, ba = 0;
        for (int k = start; k < start + count; ++k) {
            // The index -1 asks for the centre frequency of the band. The weight is then looked up
            // by frequency, so the weighting record need not number its bands like the
            // measurement.
            const double f = m_levelSeries[0].getBand3Value(-1, k);
            const double a = weights.getBand3Leq(f);
            const double L = level.getBand3Value(0, k), B = background.getBand3Value(0, k);
            sz += L * L;
            // The weight is a linear factor on the amplitude and is squared with it: a weight of
            // 0.5 on an amplitude of 4 adds 4 to the sum, not 8.
            sa += (a * L) * (a * L);
            bz += B * B;
            ba += (a * B) * (a * B);
        }
        // The positions in this array are a contract with writeReport, which reads index 1 as the
        // signal and index 3 as the background, both A-weighted.
        double* out = m_stiSeries[i].seriesValues; // signal Z, signal A, background Z, background A
        out[0] = std::sqrt(sz);
        out[1] = std::sqrt(sa);
        out[2] = std::sqrt(bz);
        out[3] = std::sqrt(ba);
    }
}

// Draws the two charts of a line and derives its four key figures from two straight-line fits. The
// level is fitted over the logarithm of the distance, the STI over the distance itself. The
// distances must be greater than 0 because of the logarithm.
void CDIN3382SeriesDlg::computeLineFigures(COpenPlanLine& line, const CString& levelChart,
                                           const CString& stiChart) {
    const CDoubleArray& speech = line.m_Series[kSeriesSpeechLevel];
    const double correction = line.m_dSeriesLevel[kReferencePower] - line.m_dSeriesLevel[kSourcePower];
    const int n = std::min(speech.GetSize(), line.m_LevelDistance.GetSize());
    std::vector<float> r(static_cast<size_t>(n)), lnr(static_cast<size_t>(n)), L(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        r[static_cast<size_t>(i)] = static_cast<float>(line.m_LevelDistance[i]);
        lnr[static_cast<size_t>(i)] = static_cast<float>(std::log(line.m_LevelDistance[i]));
        L[static_cast<size_t>(i)] = static_cast<float>(speech[i] - correction);
    }
    // Where no chart object is provided the pictures are left out, but the figures are computed
    // all the same.
    COpenPlanChartNeighbour* charts = GetOpenPlanChartNeighbour();
    if (charts)
        charts->createDecayChartPNG(levelChart, r.data(), L.data(), n, "Pegel");
    double k = 0, b = 0;
    LinearRegression(n, lnr.data(), L.data(), &k, &b, nullptr);
    line.m_dLevelSlope = k;
    line.m_dLevelIntercept = b;
    // This is the fitted level at 4 m, not a measured one, so it exists also when no position lies
    // at 4 m.
    line.m_Lp4m = k * std::log(4.0) + b;
    // The fitted level at 2 m less that at 4 m is the drop per doubling of distance, positive when
    // the level falls: a slope of -8.66 gives about 6.0 dB.
    line.m_D2S = (k * std::log(2.0) + b) - line.m_Lp4m;

    const int m = std::min({n, line.m_STIDistance.GetSize(), line.m_STI.GetSize()});
    std::vector<float> d(static_cast<size_t>(m)), sti(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) {
        d[static_cast<size_t>(i)] = static_cast<float>(line.m_STIDistance[i]);
        sti[static_cast<size_t>(i)] = static_cast<float>(line.m_STI[i]);
    }
    if (charts)
        charts->createSTIChartPNG(stiChart, d.data(), sti.data(), m, "STI");
    double k2 = 0, b2 = 0;
    LinearRegression(m, d.data(), sti.data(), &k2, &b2, nullptr);
    line.m_dSTISlope = k2;
    line.m_dSTIIntercept = b2;
    // Solves the fitted line for the distance at which the STI reaches 0.5, and below for 0.2.
    // With an intercept of 0.8 and a slope of -0.05 per metre these are 6 m and 12 m. The results
    // may lie outside the measured distances.
    line.m_rD = (0.5 - b2) / k2;
    line.m_rP = (0.2 - b2) / k2;
}

// Writes one section per line: the positions with their octave tables, the charts, the two summary
// tables and the key figures. The figures are computed on the way, so a page that cannot be opened
// leaves them as they were.
void CDIN3382SeriesDlg::writeReport(const CString& path) {
    CHtmlWriter page;
    page.m_path = path;
    page.m_title = "DIN3382-3";
    if (!page.Open())
        return;
    const CString folder = page.GetFolder();
    page.H1("DIN3382-3");
    WriteReportVersionLines(page);
    CString text;
    for (size_t li = 0; li < m_lines.size(); ++li) {
        COpenPlanLine& line = *m_lines[li];
        const int number = static_cast<int>(li) + 1;
        text.Format("Linie %i", number); // 1
        page.H2(text);
        const std::vector<CSTIResult>& sti = line.m_STIResults;
        for (int j = 0; j < line.m_STIDistance.GetSize(); ++j) { // 2
            // The example line has no STI results, so r is null for it and the fallback values are
            // printed. The pointer refers into the line's own vector, which does not change size
            // during the loop.
            const CSTIResult* r = j < static_cast<int>(sti.size()) ? &sti[static_cast<size_t>(j)] : nullptr;
            const double la = r ? Db20(r->seriesValues[1]) : -HUGE_VAL,
                         ba = r ? Db20(r->seriesValues[3]) : -HUGE_VAL;
            text.Format("Messpunkt %i (%.1fm)  Pegel (LAEQ) %.1fdB / Pegel Hintergrund (LAEQ) %.1fdB", j + 1,
                        line.m_STIDistance[j], la, ba);
            page.H3(text);
            text.Format("STI ohne Hintergrundger\xC3\xA4usch %.2f / mit Hintergrundger\xC3\xA4usch: %.2f",
                        r ? r->STI : 0.0, r ? r->STI_withSNR : 0.0);
            page.WriteLineBR(text);
            CStringArray rows[4];
            rows[0].Add(GetLangString(1000030));
            rows[1].Add("Signal Pegel [dB]");
            rows[2].Add("Hintergrund Pegel [dB]");
            rows[3].Add("SNR [dB]");
            for (int k = 0; k < kOctaves; ++k) {
                rows[0].Add(Fmt("%.0fHz", kOctaveCentres[k]));
                rows[1].Add(Fmt("%.1f", r ? Db20(r->signal[k]) : -HUGE_VAL));
                rows[2].Add(Fmt("%.1f", r ? Db20(r->noise[k]) : -HUGE_VAL));
                rows[3].Add(Fmt("%.1f", r ? r->snr[k] : 0.0));
            }
            page.WriteLine(HtmlTableList(rows, 4));
        }
        CString levelChart, stiChart; // 3
        // The line number in the names keeps the charts of several lines apart in the same folder.
        levelChart.Format("DIN3382_3_level_line%i.png", number);
        stiChart.Format("DIN3382_3_STI_line%i.png", number);
        // Must run before the pictures are referenced and before the result table, because it
        // creates the files and fills m_rD, m_rP, m_Lp4m and m_D2S. It gets full paths, while the
        // page refers to the pictures by name alone and so can be moved together with them.
        computeLineFigures(line, JoinPath(folder, levelChart), JoinPath(folder, stiChart));
        page.H2("Pegelabnahme");
        page.Image(levelChart);
        page.H2("Sprachverst\xC3\xA4ndlichkeit");
        page.Image(stiChart);
        page.BR();
        page.BR();
        page.BR();
        const CDoubleArray& speech = line.m_Series[kSeriesSpeechLevel]; // 4
        CStringArray a, b, c, d;
        for (int j = 0; j < line.m_LevelDistance.GetSize(); ++j) {
            const CSTIResult* r = j < static_cast<int>(sti.size()) ? &sti[static_cast<size_t>(j)] : nullptr;
            a.Add(Fmt("%.2f", line.m_LevelDistance[j]));
            // A measured line shows the A-weighted band sum; the example line, which has no such
            // sum, shows its stored level.
            b.Add(Fmt("%.1f", r ? Db20(r->seriesValues[1]) : line.m_Level[j]));
            c.Add(Fmt("%.1f", r ? Db20(r->seriesValues[3])
                                : (j < line.m_Series[kSeriesBackgroundDb].GetSize()
                                       ? line.m_Series[kSeriesBackgroundDb][j]
                                       : -HUGE_VAL)));
            d.Add(Fmt("%.1f", j < speech.GetSize() ? speech[j] : -HUGE_VAL));
        }
        page.WriteLine(HtmlTable4Texts(a, b, c, d, "Abstand [m]", "LAEQ [dB]", "LAEQ Hintergrund [dB]",
                                       "Lp,A,S,n [dB]"));
        page.BR();
        a.RemoveAll();
        b.RemoveAll();
        c.RemoveAll();
        for (int j = 0; j < line.m_STIDistance.GetSize(); ++j) {
            const CSTIResult* r = j < static_cast<int>(sti.size()) ? &sti[static_cast<size_t>(j)] : nullptr;
            a.Add(Fmt("%.2f", line.m_STIDistance[j]));
            // In a measured line this column includes the background, while the next one takes the
            // STI without it from the record. For the example line both show the same value.
            b.Add(Fmt("%.2f", j < line.m_STI.GetSize() ? line.m_STI[j] : 0.0));
            c.Add(Fmt("%.2f", r ? r->STI : (j < line.m_STI.GetSize() ? line.m_STI[j] : 0.0)));
        }
        page.WriteLine(HtmlTable3Texts(a, b, c, "Abstand [m]", "STI", "STI (gemessen ohne Hintergrund)"));
        page.BR();
        CStringArray results[5]; // 5
        text.Format("Linie %i", number);
        results[0].Add(text);
        results[0].Add("Ergebnisse");
        results[1].Add("Ablenkungsabstand rD (m)");
        results[1].Add(Fmt("%.2f", line.m_rD));
        results[2].Add("Vertraulichkeitsabstand rP (m)");
        results[2].Add(Fmt("%.2f", line.m_rP));
        results[3].Add("Pegel in 4m LAP4m (dB)");
        results[3].Add(Fmt("%.1f", line.m_Lp4m));
        results[4].Add("Abklingrate DL2S (dB)");
        results[4].Add(Fmt("%.1f", line.m_D2S));
        page.WriteLine(HtmlTableList(results, 5));
    }
    // The page has to be closed before OnEvaluate opens it in the viewer, so that its contents are
    // complete on disk.
    page.Close();
}

// Replaces the loaded data by an example line of nine positions. Variant 2 takes the second STI
// curve, another value the first; distances, levels and background are the same in both.
void CDIN3382SeriesDlg::makeDemo(int variant) {
    clearAll();
    // The record series are emptied here because clearAll leaves them alone; otherwise old
    // measurements would remain beside the example.
    m_levelSeries.clear();
    m_backgroundSeries.clear();
    m_reverbSeries.RemoveAll();
    auto line = std::make_unique<COpenPlanLine>();
    const double* sti = variant == 2 ? kDemoSTI2 : kDemoSTI1;
    for (int i = 0; i < 9; ++i) {
        m_levelDistance.Add(kDemoDistance[i]);
        m_levelDb.Add(kDemoLevel[i]);
        m_backgroundDistance.Add(kDemoDistance[i]);
        m_backgroundDb.Add(kDemoBackground[i]);
        m_chirpDistance.Add(kDemoDistance[i]);
        m_stiValue.Add(sti[i]);
    }
    Copy(m_stiValue, line->m_STI);
    Copy(m_chirpDistance, line->m_STIDistance);
    Copy(m_levelDb, line->m_Level);
    Copy(m_levelDistance, line->m_LevelDistance);
    Copy(m_backgroundDb, line->m_Series[kSeriesBackgroundDb]);
    Copy(m_backgroundDistance, line->m_Series[kSeriesBackgroundDistance]);
    // The example levels double as speech levels, since OnEvaluate skips their calculation in demo
    // mode.
    Copy(m_levelDb, line->m_Series[kSeriesSpeechLevel]);
    m_lines.push_back(std::move(line));
    // The flags are set so that the buttons turn green; the evaluation itself goes by the demo
    // flag and does not ask for them.
    m_bLevelLoaded = m_bBackgroundLoaded = m_bChirpLoaded = 1;
    m_bDemo = 1;
    updateButtonColours();
}

// Empties the lines, the point arrays and the STI results. The level and reverberation records and
// the loaded flags are kept, so a caller that needs those reset must do it itself, as makeDemo
// does.
void CDIN3382SeriesDlg::clearAll() {
    m_lines.clear();
    for (CDoubleArray* a : {&m_levelDistance, &m_levelDb, &m_backgroundDistance, &m_backgroundDb,
                            &m_chirpDistance, &m_stiValue})
        a->RemoveAll();
    m_stiSeries.clear();
}

void CDIN3382SeriesDlg::OnClose() {
    clearAll();
    CDialog::OnClose();
}

void RunDIN3382SeriesEvaluation(CWnd* parent) {
    CDIN3382SeriesDlg dlg(parent);
    dlg.DoModal();
}

void RegisterDIN3382SeriesDlgTemplate() {
    RegisterTemplate();
}
