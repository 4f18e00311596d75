/*
 * Drives the live signal-statistics window of a measuring station from a set of timers. Meter
 * readings are turned into dB, shown, and stored as one set under a lock, which the clipboard
 * text, the autolog file and the station pages read later. A histogram fed faster than the display
 * supplies LA95 while the logger runs. The web page is only requested here, by a counter that the
 * station thread polls, whereas the information page is written directly on the UI thread. A
 * periodic settings reload restarts timers whose interval has changed.
 */
#include "noise_reports/view_ta_laerm.h"

#include <cmath>
#include <cstdio>

#include "common/clipboard_text.h"
#include "common/decimal_comma.h"
#include "common/folder_tree.h"
#include "common/text_format.h"
#include "logging/terzanalyzer.h"
#include "noise_reports/station_dialog_templates.h"
#include "platform/graphics/gdi_api.h"
#include "platform/graphics/window_dc.h"
#include "platform/system/messages.h"
#include "texts/lang_string.h"

namespace {

// Takes an amplitude against a reference of 1, hence the factor 20: 1.0 gives 0 dB and 0.1 gives
// -20 dB. Zero gives minus infinity and a negative value NaN, so levels need not be finite.
double Db(double linear) {
    return 20.0 * std::log10(linear);
}

// The fixed meter slots of the A- and C-weighted and the first wideband meter.
constexpr int kSlotA = 3;
constexpr int kSlotC = 2;
constexpr int kSlotFirst = 1;

} // namespace

BEGIN_MESSAGE_MAP(CViewTA_Laerm, CDialog)
ON_BN_CLICKED(IDC_TA_COPY, OnCopyValues)
ON_BN_CLICKED(IDC_TA_SIZE1, OnSize1)
ON_BN_CLICKED(IDC_TA_SIZE2, OnSize2)
ON_BN_CLICKED(IDC_TA_SIZE4, OnSize4)
ON_WM_TIMER()
ON_WM_SIZE()
ON_COMMAND(CViewTA_Laerm::kStationInfoCommand, OnStationInfo)
END_MESSAGE_MAP()

CViewTA_Laerm::CViewTA_Laerm(CWnd* pParent) : CDialog(IDD_SIGNAL_STATISTICS_TA, pParent) {
    RegisterStationDialogTemplates();
    // Only prepares the thread; startStationThread starts it once a positive web interval is
    // known. It receives this object as its parameter, so the object has to outlive it.
    m_thread.m_threadProc = ThreadFuncStationWebPage;
    m_thread.m_threadParam = this;
    m_thread.m_showProgress = 0;
    resetStatistics();
}

CViewTA_Laerm::~CViewTA_Laerm() {
    // The station thread may be inside a page on this object: it ends (each of its network steps is
    // bounded) before anything of the window goes.
    m_thread.requestStop();
    // The stop request must come first: the thread loop checks that flag on each pass, and waiting
    // without it could last as long as the window object is valid.
    m_thread.waitForWorkerEnd();
}

// Alert state -1 means not armed yet. refreshValues only moves 0 to 1, so no timed information
// mail goes out before reloadSettings has turned the -1 into 0.
void CViewTA_Laerm::resetStatistics() {
    for (int& c : m_histogram)
        c = 0;
    m_histogramTotal = 0;
    m_dataId = 0;
    m_alertState = -1;
}

BOOL CViewTA_Laerm::DestroyWindow() {
    if (m_threadStarted)
        m_thread.closeThread();
    return CDialog::DestroyWindow();
}

void CViewTA_Laerm::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
}

CViewTA_Laerm::Values CViewTA_Laerm::GetValues() const {
    std::lock_guard<std::mutex> lock(m_valuesLock);
    return m_values;
}

TA_Laerm_Server_settings CViewTA_Laerm::GetSettings() const {
    std::lock_guard<std::mutex> lock(m_valuesLock);
    return m_settings;
}

void CViewTA_Laerm::SetSettings(const TA_Laerm_Server_settings& settings) {
    std::lock_guard<std::mutex> lock(m_valuesLock);
    m_settings = settings;
}

// The lock covers the lookup, not the analyser behind the pointer. Null means that no analyser has
// been handed over for the channel, or that the channel lies outside the table.
CTerzanalyzer* CViewTA_Laerm::channelAnalyser() const {
    std::lock_guard<std::mutex> lock(m_valuesLock);
    return m_nChannel >= 0 && m_nChannel < kChannels ? m_pAnalyser[m_nChannel] : nullptr;
}

void CViewTA_Laerm::SetChannelAnalyser(int channel, CTerzanalyzer* analyser) {
    std::lock_guard<std::mutex> lock(m_valuesLock);
    if (channel >= 0 && channel < kChannels)
        m_pAnalyser[channel] = analyser;
}

void CViewTA_Laerm::SetChannel(int channel) {
    std::lock_guard<std::mutex> lock(m_valuesLock);
    if (channel >= 0 && channel < kChannels)
        m_nChannel = channel;
}

BOOL CViewTA_Laerm::OnInitDialog() {
    CDialog::OnInitDialog();
    m_DPI = 96.0;
    if (HDC ic = CreateDC("DISPLAY", nullptr, nullptr, nullptr)) {
        m_DPI = GetDeviceCaps(ic, LOGPIXELSX);
        DeleteDC(ic);
    }
    // The template is scaled before the two rectangles are taken, so they hold the window's
    // natural size on this screen, against which OnSize and SetDlgSize measure their factors. A
    // size message arriving during this call is ignored, as m_initialClient is still empty.
    m_fontScaler.Apply(nullptr, GetSafeHwnd(), IDD_SIGNAL_STATISTICS_TA, m_DPI);
    GetClientRect(&m_initialClient);
    GetWindowRect(&m_initialWindow);
    SetDlgItemText(IDC_TA_TIME_LABEL, GetLangString(1000031));
    const TA_Laerm_Server_settings s = GetSettings();
    SetTimer(1, 500, nullptr);
    SetTimer(2, 125, nullptr);
    // Intervals are in seconds and timers in milliseconds, so 0.5 becomes 500. With an interval of
    // zero or less there is no timer and the member keeps -1.
    if (s.m_autologInterval > 0)
        m_timer3 = static_cast<int>(SetTimer(3, static_cast<UINT>(s.m_autologInterval * 1000.0), nullptr));
    if (s.m_alertInterval > 0)
        m_timer20 = static_cast<int>(SetTimer(20, static_cast<UINT>(s.m_alertInterval * 1000.0), nullptr));
    if (s.m_webserverInterval > 0) {
        m_timer4 = static_cast<int>(SetTimer(4, static_cast<UINT>(s.m_webserverInterval * 1000.0), nullptr));
        startStationThread();
    }
    SetTimer(5, 30000, nullptr);
    return TRUE;
}

void CViewTA_Laerm::startStationThread() {
    if (m_threadStarted)
        return;
    m_thread.startthread();
    m_threadStarted = 1;
}

void CViewTA_Laerm::OnTimer(UINT_PTR id) {
    CTerzanalyzer* analyser = channelAnalyser();
    switch (id) {
    case 1:
        if (analyser)
            refreshValues();
        break;
    case 2:
        if (analyser && analyser->meterSlots[kSlotA])
            addToHistogram(Db(analyser->meterSlots[kSlotA]->getValue(2)));
        break;
    case 3:
        if (analyser)
            writeAutologFiles();
        break;
    case 4:
        // Writing and uploading a page here would block the window, so the tick only leaves a
        // request for the station thread.
        if (analyser)
            ++m_pageRequests;
        break;
    case 5:
        reloadSettings();
        break;
    case 20:
        // State 1 says that values have been refreshed since the last tick of this timer. It drops
        // to 0 even if the logger is idle and no page is sent; the next refreshValues arms it
        // again.
        if (analyser && m_alertState == 1) {
            if (analyser->logger.isRunning())
                writeStationInfoPage();
            m_alertState = 0;
        }
        break;
    default:
        break;
    }
    Default();
}

void CViewTA_Laerm::addToHistogram(double level) {
    // Spreads the range evenly over the bins. From -200 to 200 dB a bin is about 0.195 dB wide, so
    // 60 dB gives 2048 * 260 / 400 = 1331.2 and lands in bin 1331, while exactly 200 dB gives 2048
    // and is dropped.
    const double k =
        std::trunc(kHistogramSize * (level - m_histogramMin) / (m_histogramMax - m_histogramMin));
    // Truncation alone would put levels just below the range into bin 0; they, and levels that are not
    // finite (no meter value yet), are dropped.
    if (!(level >= m_histogramMin && k >= 0.0 && k < kHistogramSize))
        return;
    ++m_histogram[static_cast<int>(k)];
    ++m_histogramTotal;
}

// Walks down from the loudest bin until more than 95 % of the samples are used up. With 100
// samples, all in bin 1331, t starts at 95 and falls to -5 there; j has by then moved on to 1330,
// so the result is -200 + 1330 * 400 / 2048 = 59.77 dB.
double CViewTA_Laerm::histogramLA95() const {
    long long t = static_cast<long long>(std::trunc(m_histogramTotal * 0.95));
    int j = kHistogramSize - 1;
    while (t >= 0) {
        t -= m_histogram[j];
        --j;
        // Keeps the loop from reading bin -1. An empty histogram leaves this way too: t stays 0
        // through all bins and the result is -500.
        if (j < 0)
            break;
    }
    return j >= 0 ? m_histogramMin + j * (m_histogramMax - m_histogramMin) / kHistogramSize : -500.0;
}

// Needs a non-null analyser, which OnTimer checks before the call. The levels are worked out in a
// local copy and stored in one go near the end, so the station thread does not see a half-updated
// set.
void CViewTA_Laerm::refreshValues() {
    CTerzanalyzer* analyser = channelAnalyser();
    CSPL_Statistics& logger = analyser->logger;
    if (logger.m_data.m_nInputMode == 1) {
        refreshVibration();
        return;
    }
    CSPL_Meter* a = analyser->meterSlots[kSlotA].get();
    CSPL_Meter* c = analyser->meterSlots[kSlotC].get();
    if (!a || !c)
        return;
    const TA_Laerm_Server_settings settings = GetSettings();
    const bool running = logger.isRunning();
    // Starts from the last stored set because LA95 is not renewed in every pass: without histogram
    // entries or a percentile it keeps its former value.
    Values v = GetValues();
    v.laeq = Db(a->getValue(5));
    v.lceq = Db(c->getValue(5));
    // Saved before the running branch replaces laeq by the file's average; the fallback for the
    // LAFteq difference needs the meter's own value.
    const double liveLaeq = v.laeq;
    double measuringTime = 0.0;
    if (running) {
        v.laeq = Db(a->fileEnergy.getRms());
        v.lceq = Db(c->fileEnergy.getRms());
        const double rate = a->fileEnergyRate > 0.0 ? a->fileEnergyRate : a->sampleRate;
        measuringTime = rate > 0.0 ? static_cast<double>(a->fileEnergy.count) / rate : 0.0;
        if (logger.m_data.m_autosave_mode != 1)
            measuringTime = 0.0;
    }
    v.lceqMinusLaeq = v.lceq - v.laeq;
    v.lafteq = Db(a->taktRms);
    v.lcpeak = Db(c->getPeak());
    v.lafmax = Db(a->getValue(12));
    // A measured ratio takes precedence; a ratio of 2 shows as about 6.0 dB. This value serves the
    // window only, as valuesText and the page table subtract the stored LAeq from the stored
    // LAFteq.
    m_lafteqMinusLaeqDisplay = a->taktRatio > 0.0 ? Db(a->taktRatio) : v.lafteq - liveLaeq;

    CString title;
    title.Format("%s CH#%i", GetLangString(1000839).GetString(), m_nChannel + 1);
    SetWindowText(title);
    SetDlgItemText(IDC_TA_LAEQ, FormatLevelDB(v.laeq));
    SetDlgItemText(IDC_TA_LCEQ, FormatLevelDB(v.lceq));
    SetDlgItemText(IDC_TA_LAFTEQ, FormatLevelDB(v.lafteq));
    SetDlgItemText(IDC_TA_LCPEAK, FormatLevelDB(v.lcpeak));
    SetDlgItemText(IDC_TA_LAFMAX, FormatLevelDB(v.lafmax));
    CString group;
    group.Format("LCeq-LAeq: %s", FormatLevelDB(v.lceqMinusLaeq).GetString());
    if (measuringTime > 0.0)
        group += " (" + FormatDuration(measuringTime) + ")";
    SetDlgItemText(IDC_TA_LCEQ_GROUP, group);
    group.Format("LAFteq-LAeq: %s", FormatLevelDB(m_lafteqMinusLaeqDisplay).GetString());
    SetDlgItemText(IDC_TA_LAFTEQ_GROUP, group);

    const double rate = logger.m_data.m_dSampleRate;
    // The analyser keeps no start offset of its own: the elapsed time starts with the logger's samples.
    const double elapsed = (rate > 0.0 ? static_cast<double>(logger.m_samplesProcessed.load()) / rate : 0.0) +
                           settings.m_startOffset;
    SetDlgItemText(IDC_TA_ELAPSED, FormatDuration(elapsed));
    SetDlgItemText(IDC_TA_RECORDING, logger.m_data.m_nWaveRecorderOn ? "REC" : "");

    if (running) {
        if (m_histogramTotal > 0)
            v.la95 = histogramLA95();
    } else if (a->percentiles[6] > 0.0) {
        v.la95 = Db(a->percentiles[6]);
    }
    SetDlgItemText(IDC_TA_LA95, FormatLevelDB(v.la95));
    {
        std::lock_guard<std::mutex> lock(m_valuesLock);
        m_values = v;
    }
    if (m_alertState == 0)
        m_alertState = 1;
}

void CViewTA_Laerm::refreshVibration() {
    CTerzanalyzer* analyser = channelAnalyser();
    CSPL_Statistics& logger = analyser->logger;
    const CVibroSettings& vibro = logger.m_data.m_vibroSettings;
    SetDlgItemText(IDC_TA_LCEQ_GROUP, vibro.getModeText(-1));
    SetDlgItemText(IDC_TA_LABEL_LAEQ, "RMS");
    if (CSPL_Meter* first = analyser->meterSlots[kSlotFirst].get()) {
        const double rms = logger.isRunning() ? first->fileEnergy.getRms() : first->getValue(5);
        CString text;
        text.Format("%.3f%s", rms, vibro.getUnitText(-1, -1).GetString());
        SetDlgItemText(IDC_TA_LAEQ, text);
    }
    for (int id : {IDC_TA_LABEL_LCEQ, IDC_TA_LCEQ, IDC_TA_LABEL_LAFMAX, IDC_TA_LAFMAX, IDC_TA_LABEL_LCPEAK,
                   IDC_TA_LCPEAK, IDC_TA_LABEL_LAFTEQ, IDC_TA_LA95, IDC_TA_LABEL_LA95, IDC_TA_LAFTEQ,
                   IDC_TA_LAFTEQ_GROUP})
        SetDlgItemText(id, "");
    const double rate = logger.m_data.m_dSampleRate;
    const double elapsed = (rate > 0.0 ? static_cast<double>(logger.m_samplesProcessed.load()) / rate : 0.0) +
                           GetSettings().m_startOffset;
    SetDlgItemText(IDC_TA_ELAPSED, FormatDuration(elapsed));
    SetDlgItemText(IDC_TA_RECORDING, logger.m_data.m_nWaveRecorderOn ? "REC" : "");
}

CString CViewTA_Laerm::valuesText(const char* lineEnd, bool withDataId) const {
    const Values v = GetValues();
    const struct {
        const char* name;
        double value;
    } rows[] = {
        {"LAeq", v.laeq},     {"LCeq", v.lceq},     {"LCeq-LAeq", v.lceqMinusLaeq},     {"LAFteq", v.lafteq},
        {"LCpeak", v.lcpeak}, {"LAFmax", v.lafmax}, {"LAFteq-LAeq", v.lafteq - v.laeq}, {"LA95", v.la95}};
    CString text;
    for (const auto& r : rows)
        text += CString(r.name) + " \t" + FormatLevelDB(r.value) + lineEnd;
    if (withDataId) {
        CString id;
        id.Format("Data ID \t%i%s", m_dataId, lineEnd);
        text += id;
    }
    ApplyDecimalComma(text);
    return text;
}

void CViewTA_Laerm::writeAutologFiles() {
    CTerzanalyzer* analyser = channelAnalyser();
    const TA_Laerm_Server_settings settings = GetSettings();
    bool bandsOk = m_nChannel >= 0 && analyser && analyser->bandCount > 0 && analyser->bandCount < 256;
    if (m_pAnalyser[0] && m_nChannel >= m_pAnalyser[0]->logger.m_data.m_nChannelsTotal)
        bandsOk = false;
    if (bandsOk && !m_bandFileName.IsEmpty()) {
        if (FILE* f = std::fopen(m_bandFileName.GetString(), "w")) {
            for (int i = 0; i < analyser->bandCount; ++i) {
                const CSPL_Meter* meter = analyser->bandMeters[i].get();
                CString line;
                // A band without a meter counts as 1e-99 and not as zero, which keeps its level
                // finite at -1980 dB.
                line.Format("%.1fHz\t%.1fdB\n", analyser->bandCentre[i],
                            Db(meter ? meter->getValue(2) : 1e-99));
                ApplyDecimalComma(line);
                std::fputs(line.GetString(), f);
            }
            std::fclose(f);
        }
    }
    if (settings.m_autologFileName.IsEmpty())
        return;
    if (FILE* f = std::fopen(settings.m_autologFileName.GetString(), "w")) {
        const CString text = valuesText("\n", true);
        // The text already carries the current id, so the first set is number 0. The id advances
        // only when both the write and the close succeeded, since buffered output can still fail
        // at the close.
        const bool written = std::fputs(text.GetString(), f) >= 0;
        if (std::fclose(f) == 0 && written)
            ++m_dataId;
    }
}

void CViewTA_Laerm::reloadSettings() {
    const TA_Laerm_Server_settings old = GetSettings();
    TA_Laerm_Server_settings s = old;
    s.load(GetAppFolderTree().GetPath(FILE_DEFAULT_CAL), "");
    s.load(GetAppFolderTree().GetPath(FILE_TA_LAERM_CFG), "");
    SetSettings(s);
    m_bandFileName = s.m_autologFileName + "_RTA";
    // Timers are touched only when their interval has changed. Setting them again on every reload
    // would restart the countdown every 30 s, and an interval of 60 s would never run out.
    if (s.m_autologInterval != old.m_autologInterval) {
        KillTimer(3);
        m_timer3 = -1;
        if (s.m_autologInterval > 0)
            m_timer3 =
                static_cast<int>(SetTimer(3, static_cast<UINT>(s.m_autologInterval * 1000.0), nullptr));
    }
    if (s.m_alertInterval != old.m_alertInterval) {
        KillTimer(20);
        m_timer20 = -1;
        if (m_alertState == -1)
            m_alertState = 0;
        if (s.m_alertInterval > 0)
            m_timer20 =
                static_cast<int>(SetTimer(20, static_cast<UINT>(s.m_alertInterval * 1000.0), nullptr));
    }
    if (m_alertState == -1)
        m_alertState = 0;
    if (s.m_webserverInterval != old.m_webserverInterval) {
        if (s.m_webserverInterval > 0)
            startStationThread();
        KillTimer(4);
        m_timer4 = -1;
        if (s.m_webserverInterval > 0)
            m_timer4 =
                static_cast<int>(SetTimer(4, static_cast<UINT>(s.m_webserverInterval * 1000.0), nullptr));
    }
}

void CViewTA_Laerm::OnCopyValues() {
    SetClipboardText(valuesText("\r\n", false));
}

// Scales about the screen centre and shrinks in proportion if the result is too large. An 800 x
// 400 window at factor 4 on 1920 x 1080 starts as 3200 x 1600 with left -640; the width loses
// 1280, the height 640, and the window ends as 1920 x 960 at (0, 60).
CRect CViewTA_Laerm::FitDlgRect(const CRect& initial, double factor, int sw, int sh) {
    const int w0 = initial.Width(), h0 = initial.Height();
    int w = static_cast<int>(w0 * factor);
    int h = static_cast<int>(factor * h0);
    const double aspect = h0 > 0 ? static_cast<double>(w0) / h0 : 1.0;
    const int cx = sw / 2, cy = sh / 2;
    int left = cx - w / 2;
    int top = cy - h / 2;
    if (left < 0) {
        const int d = -left;
        w -= 2 * d;
        const int e = static_cast<int>(d / aspect);
        h -= 2 * e;
        top += e;
    }
    // Uses the top as corrected by the width step, so a window that fits by now is not shrunk a
    // second time.
    if (top < 0) {
        const int d = -top;
        h -= 2 * d;
        const int e = static_cast<int>(d * aspect);
        w -= 2 * e;
    }
    left = cx - w / 2;
    top = cy - h / 2;
    return CRect(left, top, left + w, top + h);
}

// Scales the rectangle stored at the start, not the present one, so choosing the same size twice
// does not enlarge the window further.
void CViewTA_Laerm::SetDlgSize(double factor) {
    const CRect r =
        FitDlgRect(m_initialWindow, factor, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER);
    ShowWindow(SW_SHOW);
    BringWindowToTop();
}

void CViewTA_Laerm::OnSize1() {
    SetDlgSize(1.0);
}
void CViewTA_Laerm::OnSize2() {
    SetDlgSize(2.0);
}
void CViewTA_Laerm::OnSize4() {
    SetDlgSize(4.0);
}

void CViewTA_Laerm::OnSize(UINT type, int cx, int cy) {
    if (m_DPI > 0 && !m_inResize && m_initialClient.Width() > 0 && m_initialClient.Height() > 0) {
        // The smaller ratio decides, so the whole layout stays visible. At 96 dpi, a client area
        // grown to 1.5 times its width and twice its height is laid out for 144 dpi. A minimised
        // window reports 0 x 0, gives factor 0 and keeps its layout.
        const double rx = static_cast<double>(cx) / m_initialClient.Width();
        const double ry = static_cast<double>(cy) / m_initialClient.Height();
        const double factor = std::trunc(std::min(rx, ry) * m_DPI);
        if (factor > 0) {
            // Laying the template out again sizes the window, which must not start another layout.
            m_inResize = true;
            m_fontScaler.Restore();
            m_fontScaler.Apply(nullptr, GetSafeHwnd(), IDD_SIGNAL_STATISTICS_TA, factor);
            m_inResize = false;
        }
    }
    CDialog::OnSize(type, cx, cy);
}

void CViewTA_Laerm::OnStationInfo() {
    TA_Laerm_Server_settings s = GetSettings();
    s.load(GetAppFolderTree().GetPath(FILE_TA_LAERM_CFG), "");
    SetSettings(s);
    writeStationInfoPage();
}
