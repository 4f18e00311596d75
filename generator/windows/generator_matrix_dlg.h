#pragma once
// CGeneratorMatrixDlg (dialog 791, "Generator Matrix"): modal; edits the routing of its own copy of the
// matrix settings, one row per output channel (at most 24), with presets. The caller copies the
// settings back on OK.
#include <memory>

#include "generator/generator_matrix_settings.h"
#include "platform/framework/dialog.h"

class CGeneratorMatrixDlg : public CDialog {
public:
    explicit CGeneratorMatrixDlg(CWnd* pParent = nullptr);
    ~CGeneratorMatrixDlg() override;

    BOOL DestroyWindow() override;
    void RefreshRows();
    int GetRowCount() const { return m_rows; }

    CGeneratorMatrix_settings m_settings;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnReset();
    afx_msg void OnAllOnOff();
    afx_msg void OnStereo();
    afx_msg void OnFiveGenerators();
    afx_msg void OnTestOnOff();
    afx_msg void OnOneToOne();
    DECLARE_MESSAGE_MAP()

private:
    void destroyRows();
    struct Row;
    std::unique_ptr<Row[]> m_row;
    int m_rows = 0;
};
