#pragma once
// CDispProp_marker (page 52): the frequency markers, shown or not, one frequency a line. The page edits
// the caller's array (up to 256 values) and count in place.
#include "platform/framework/property_page.h"

class CDispProp_marker : public CPropertyPage {
    DECLARE_DYNCREATE(CDispProp_marker)
public:
    enum { MAX_MARKERS = 256, MAX_LINE = 1000 };
    CDispProp_marker();

    int m_bShow = 0;                  // 421
    CString m_strFrequencies;         // 422
    double* m_pFrequencies = nullptr; // the caller's array of MAX_MARKERS values
    int m_nCount = 0;

    // The frequencies of the lines of text: empty lines are skipped, a line of more than 1000 characters
    // ends the list, 0 and a repeat of the value before are dropped, at most maxValues are taken.
    static int ParseFrequencies(const char* text, double* values, int maxValues);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};
