#pragma once
// CFrequencyPresetsDlg (dialog 537): 28 buttons of preset frequencies. A click plays the frequency in
// the owner (message 0x559), a double click edits it; the buttons are kept in an INI section.
#include "platform/base/cstring.h"
#include "platform/framework/dialog.h"
#include "platform/graphics/font.h"

class CButton;

class CFrequencyPresetsDlg : public CDialog {
public:
    static constexpr int kColumns = 4;
    static constexpr int kRows = 7;
    static constexpr int kButtons = kColumns * kRows;

    explicit CFrequencyPresetsDlg(CWnd* pParent = nullptr);
    ~CFrequencyPresetsDlg() override;

    void WriteButtons(const CString& file, const CString& section) const;
    // "Count" limited to 0..28; missing keys keep the current values.
    void ReadButtons(const CString& file, const CString& section);

    double m_frequency[kButtons];
    int m_buttonsInUse = kButtons;
    CWnd* m_pOwner = nullptr;
    CFont m_buttonFont;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()

private:
    void label(int n);
    CButton* m_buttons[kButtons] = {};
};
