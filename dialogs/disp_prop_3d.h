#pragma once
// CDispProp_3d (page 447): the options of the 3-D waterfall, kept in one flags word: 0x02 grid,
// 0x08 load texture, 0x10 x-axis grid off, 0x20 z-axis grid off, 0x200 help text, solid fill 0x80 with
// jet colours or 0x100 plain, the number of lines in bits 24 to 31.
#include "platform/framework/property_page.h"

class CDispProp_3d : public CPropertyPage {
    DECLARE_DYNCREATE(CDispProp_3d)
public:
    CDispProp_3d();

    // The page's values from the flags word, and the word rebuilt from them.
    void SetFromFlags(int flags);
    int GetFlags() const;

    int m_bJetColor = 0;    // 448
    int m_bGrid = 0;        // 449
    int m_bSolidFill = 0;   // 437
    int m_bLoadTexture = 0; // 446
    int m_bXGridOff = 0;    // 439
    int m_bZGridOff = 0;    // 443
    int m_bShowHelp = 0;    // 456
    int m_nLines = 2;       // 460: 2..120

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
