#pragma once
// CGeneratorLevelDlg (dialog 783, "Generator Level"): modeless; shows the measured level of every output
// channel (up to 24 rows, refreshed every 300 ms) and sets channels to a wanted level, calibrates and
// resets them. It edits its own copy of the matrix settings and writes what it changes into the matrix.
#include <memory>

#include "generator/generator_matrix_settings.h"
#include "platform/framework/dialog.h"

class CButton;
class CColorButton;
class CComboBox;
class CEdit;
class CGeneratorMatrix;
class CStatic;

class CGeneratorLevelDlg : public CDialog {
public:
    static constexpr UINT_PTR kTimer = 1;
    static constexpr UINT kTimerMs = 300;

    explicit CGeneratorLevelDlg(CGeneratorMatrix* matrix = nullptr, CWnd* pParent = nullptr);
    ~CGeneratorLevelDlg() override;

    BOOL DestroyWindow() override;
    void RefreshRows();
    // One timer tick: the measured levels of the shown rows.
    void ShowLevels();
    int GetRowCount() const { return m_rows; }

    CGeneratorMatrix* m_pMatrix;
    CGeneratorMatrix_settings m_settings;
    int m_unit = 2; // 0 dB, 1 V, 2 mV

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()

private:
    void copyActiveToMatrix();
    void onSet(int row);
    void onCalibrate(int row);
    void onResetRow(int row);
    void onAllOnOff();
    void onReset();
    void destroyRows();

    struct Row;
    std::unique_ptr<Row[]> m_row;
    int m_rows = 0;
};
