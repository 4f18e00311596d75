#pragma once
// CSTIPAResultsDlg (dialog 637, "STIpa results", modeless, owned by view 0): the members through which
// the view's refresh carries the window's requests and switches over to the engine's STIPA analyser and
// fills in its results. The room-acoustics windows give it its template, buttons and drawing; the
// buttons only set the request flags and switches below.
#include <array>
#include <memory>
#include <vector>

#include "common/controls/edit_list_ctrl.h"
#include "platform/framework/dialog.h"

class CParamView;
class CSpeechResultsListCtrl;

class CSTIPAResultsDlg : public CDialog, public CEditListDataSource {
public:
    static constexpr UINT IDD = 637;
    // Controls.
    static constexpr int IDC_RASTI = 177;
    static constexpr int IDC_NTI_STIPA = 178;
    static constexpr int IDC_MASKING = 179;
    static constexpr int IDC_STIPA_2003 = 180;
    static constexpr int IDC_MALE = 746; // radio group: 746 Male, 747 Female
    static constexpr int IDC_FEMALE = 747;
    static constexpr int IDC_STI_LINE = 748;
    static constexpr int IDC_TIME_LINE = 749;
    static constexpr int IDC_METHOD_NAME = 1498;
    static constexpr int IDC_EDITION_3 = 1551; // radio group: 1551 edition 3 (2003), 1552 edition 4 (2011)
    static constexpr int kColumns = 7;         // octaves 125 Hz ... 8 kHz
    static constexpr int kBandLevels = 8;
    static constexpr int IDC_RESET = 279;
    static constexpr int IDC_PAUSE = 280;
    static constexpr int IDC_COPY = 284;
    static constexpr int IDC_SAVE = 1447;
    static constexpr int IDC_EDITION_4 = 1552;
    static constexpr int IDC_SNR = 1499;
    static constexpr int IDC_WAV = 1500;
    static constexpr int IDC_SAVE_SIGNAL = 288;
    static constexpr int IDC_SAVE_NOISE = 294;
    static constexpr int IDC_EXPERT = 181;
    static constexpr int IDC_MASKING_GROUP = 1708;
    static constexpr int IDC_GENDER_GROUP = 750;
    static constexpr int IDC_LIST = 1001;

    struct Readout {
        CString text;
        COLORREF color = RGB(0, 0, 0);
    };

    explicit CSTIPAResultsDlg(CWnd* pParent = nullptr);
    ~CSTIPAResultsDlg() override;

    // Repaints the two read-outs (they are repainted on every refresh, also while paused).
    virtual void RepaintReadouts();

    // The result lines joined by CR LF: STI, MTI, the depths (five lines for RASTI), band levels, the
    // gender word (empty for RASTI) and the elapsed time.
    CString GetClipboardText() const;
    // The band-level table as kind 1 (signal) or 2 (noise) of a "*.sti_snr" file.
    void SaveBandLevels(const CString& path, int kind) const;
    // The result page "DIN60268-16 STIPA" in the folder (the record's sub-folder and page name).
    void WriteResultPage(const CString& folder);
    // Shows or hides the expert controls by the expert flag.
    void ShowExpertControls();
    CWnd* GetSTIValueWindow() const;
    CWnd* GetCISValueWindow() const;
    CSpeechResultsListCtrl* GetList() const { return m_list.get(); }
    void OnDispInfo(int nRow, int nItem, int nColumn, unsigned nMask, int nImage, unsigned nState,
                    char* pszText, int nTextMax) override;

    int m_bExpert = 0;

    // Requests and switches set by the window's buttons.
    int m_bSNRRequest = 0;
    int m_bNoiseRequest = 0;
    int m_bRasti = 0;     // box 177
    int m_bNtiStipa = 0;  // box 178
    int m_bStipa2003 = 0; // box 180
    int m_bMasking = 0;   // box 179
    int m_nEdition = 1;   // 0 "ED3.0 2003", 1 "ED4.0 2011"
    int m_nGender = 0;    // 0 male, 1 female
    int m_bResetRequest = 0;
    int m_bPause = 0;
    // Results written by the view's refresh.
    CString m_strSTILine;  // control 748
    CString m_strTimeLine; // control 749
    int m_nMethod = 3;
    double m_dSTI = 0.0;
    CString m_strRMS, m_strM1, m_strM2, m_strM3, m_strM4, m_strM5, m_strMTI;
    Readout m_STIReadout, m_CISReadout;
    double m_dBandLevel[kBandLevels] = {}; // dB, the window draws slots 0 to 6
    // The result table: the window's row count of seven cells each.
    int m_nTableRows = 4;
    std::vector<std::array<CString, kColumns>> m_table;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnReset();
    afx_msg void OnPauseButton();
    afx_msg void OnCopy();
    afx_msg void OnSave();
    afx_msg void OnRasti() { OnVersionBox(IDC_RASTI); }
    afx_msg void OnNtiStipa() { OnVersionBox(IDC_NTI_STIPA); }
    afx_msg void OnStipa2003() { OnVersionBox(IDC_STIPA_2003); }
    afx_msg void OnSNR() { m_bSNRRequest = 1; }
    afx_msg void OnWav() { m_bNoiseRequest = 1; }
    afx_msg void OnSaveSignal();
    afx_msg void OnSaveNoise();
    afx_msg void OnExpert();
    DECLARE_MESSAGE_MAP()

private:
    void OnVersionBox(int id);
    CString m_columnTitles[kColumns + 1];
    std::unique_ptr<CSpeechResultsListCtrl> m_list;
    std::unique_ptr<CParamView> m_readouts[2];
};

// Registers the window's template (every construction does, so that the window always has its own).
void RegisterSTIPAResultsTemplate();
