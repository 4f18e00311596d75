#pragma once
// CViewTA_Laerm (dialog 1473, "Signal Statistik"): the live TA Lärm values of one input channel
// (LAeq, LCeq, their difference, LAFteq, LCpeak, LAFmax, LA95, the measuring time) and the heart of the
// noise-monitoring station: the autolog files, the settings reload every 30 s, the station web page
// (written and uploaded by the station thread) and the station information mail.
//
// The UI thread writes the shown values; the station thread reads them, and the station settings, from
// copies taken under m_valuesLock. The window object is freed only after its station thread has
// ended: every network step of that thread is bounded, so the wait ends.
#include <atomic>
#include <mutex>

#include "app/controls/dialog_font_scaler.h"
#include "common/controls/qvx_thread.h"
#include "common/live_objects.h"
#include "noise_reports/records/ta_laerm_server_settings.h"
#include "platform/framework/dialog.h"

class CHtmlWriter;
class CTerzanalyzer;

class CViewTA_Laerm : public CDialog {
public:
    static constexpr int kChannels = 64;
    static constexpr int kHistogramSize = 2048;
    static constexpr UINT kStationInfoCommand = 1047;

    // The values the pages and the clipboard show, in dB.
    struct Values {
        double laeq = -500.0, lceq = -500.0, lceqMinusLaeq = -500.0, lafteq = -500.0, lcpeak = -500.0,
               lafmax = -500.0, la95 = -500.0;
    };

    explicit CViewTA_Laerm(CWnd* pParent = nullptr);
    ~CViewTA_Laerm() override;

    void resetStatistics();
    BOOL DestroyWindow() override;
    void SetDlgSize(double factor);
    // The placement SetDlgSize gives a window of the initial rectangle on a screen of sw x sh.
    static CRect FitDlgRect(const CRect& initial, double factor, int sw, int sh);

    // Step of timer 2: the current A-weighted fast level (dB) into the histogram.
    void addToHistogram(double level);
    // LA95 from the histogram (-500 when the sum never passes 95 %).
    double histogramLA95() const;

    void writeStationWebPage();
    void writeTALaermTable(CHtmlWriter& page, const Values& values);
    void writeBandCharts(CHtmlWriter& page);
    void writeStationInfoPage();

    Values GetValues() const;
    TA_Laerm_Server_settings GetSettings() const;
    void SetSettings(const TA_Laerm_Server_settings& settings);
    CTerzanalyzer* channelAnalyser() const;
    // The view's hand-over at each refresh, under the lock the station thread reads them with; a channel
    // outside the table is ignored.
    void SetChannelAnalyser(int channel, CTerzanalyzer* analyser);
    void SetChannel(int channel);

    CTerzanalyzer* m_pAnalyser[kChannels] = {};
    int m_nChannel = 0;
    CString m_bandFileName;
    int m_dataId = 0;
    double m_DPI = -1.0;
    int m_histogram[kHistogramSize] = {};
    int m_histogramTotal = 0;
    double m_histogramMin = -200.0, m_histogramMax = 200.0;
    double m_lafteqMinusLaeqDisplay = -500.0;
    int m_timer3 = -1, m_timer4 = -1, m_timer20 = -1;
    int m_alertState = -1;
    std::atomic<int> m_pageRequests{0};
    int m_threadStarted = 0;
    // The port of the page upload: the default FTP port (tests move it to their own server).
    unsigned short m_ftpPort = 0;
    CQVXthread m_thread;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnCopyValues();
    afx_msg void OnSize1();
    afx_msg void OnSize2();
    afx_msg void OnSize4();
    afx_msg void OnStationInfo();
    DECLARE_MESSAGE_MAP()

private:
    void refreshValues();
    void refreshVibration();
    void writeAutologFiles();
    void reloadSettings();
    void startStationThread();
    CString valuesText(const char* lineEnd, bool withDataId) const;

    mutable std::mutex m_valuesLock;
    Values m_values;
    TA_Laerm_Server_settings m_settings;
    CDialogFontScaler m_fontScaler;
    CRect m_initialClient, m_initialWindow;
    bool m_inResize = false;
    CLiveObjectMark m_liveMark{this};
};

// The station thread: writes one page per request (requests that arrive meanwhile are merged), polls
// every 50 ms and ends on a stop request or when the window is gone.
UINT ThreadFuncStationWebPage(LPVOID param);
