#pragma once
// CSPL_LongtermDlg (dialog 1496): picks one long-term measurement of a folder of statistics files and,
// when the chain list is shown, one file of its chain. It rebuilds its own database for the folder,
// lists the measurements by their start time (newest first) and remembers the folder in the registry
// when the user saves it.
#include <cstdint>

#include "logging/spl_longterm_database.h"
#include "platform/framework/dialog.h"

class CSndView;

constexpr unsigned IDD_SPL_LONGTERM = 1496;
constexpr int IDC_LT_MEASUREMENTS = 1598;
constexpr int IDC_LT_OTHER_FOLDER = 1599;
constexpr int IDC_LT_CHAIN = 1600;
constexpr int IDC_LT_CHAIN_LABEL = 1601;
constexpr int IDC_LT_RESET = 1602;
constexpr int IDC_LT_SAVE = 1603;
constexpr int IDC_LT_DURATION_LABEL = 1665;
constexpr int IDC_LT_INTERVAL_LABEL = 1666;
constexpr int IDC_LT_DURATION = 1480;
constexpr int IDC_LT_INTERVAL = 1481;
constexpr int IDC_LT_PATH_GROUP = 1846;
constexpr int IDC_LT_PATH = 1847;

class CSPL_LongtermDlg : public CDialog {
public:
    explicit CSPL_LongtermDlg(CWnd* pParent = nullptr);

    CString getRegistryPath(const CString& defaultPath);
    void setRegistryPath(const CString& folder);
    void scan();
    void getSelectedMeasurement();
    void loadChain(const CString& file) { m_database.loadChain(file); }
    int64_t getChainDataCount() const { return m_database.getChainDataCnt(); }
    double getChainDuration() const { return m_database.getChainDuration(); }
    int locateInChain(double seconds, int* filePos, int64_t* blockPos) const {
        return m_database.locateInChain(seconds, filePos, blockPos);
    }

    CString m_path;
    CSndView* m_view = nullptr;
    CString m_measurement_file;
    CString m_chain_file;
    int m_overview = 0;
    int m_chain_sel = 0;
    CSPL_Longterm_database m_database;
    int m_show_chain = 0;
    CString m_reg_key = "SOFTWARE\\Quorvex\\Vexmora\\config";
    CString m_reg_value = "Path Longterm";

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOtherFolder();
    void OnSelchangeMeasurement();
    void OnReset();
    void OnSave();
};

// Registers the dialog's template (its constructor does too), for those that show every template.
void RegisterSPL_LongtermDlgTemplate();
