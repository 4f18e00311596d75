#pragma once
// CSTIPAResultsDlg (dialog 637, "STIpa results", modeless, owned by view 0): the members through which
// the view's refresh carries the window's requests and switches over to the engine's STIPA analyser and
// fills in its results. The room-acoustics windows give it its template, buttons and drawing; the
// buttons only set the request flags and switches below.
#include <array>
#include <vector>

#include "platform/framework/dialog.h"

class CSTIPAResultsDlg : public CDialog {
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

    struct Readout {
        CString text;
        COLORREF color = RGB(0, 0, 0);
    };

    explicit CSTIPAResultsDlg(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}

    // Repaints the two read-outs (they are repainted on every refresh, also while paused).
    virtual void RepaintReadouts() {}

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
};
