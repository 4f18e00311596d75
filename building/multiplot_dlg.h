#pragma once
// CMultiplotDlg (dialog 1509): saved building-acoustics sets side by side. Each added set file is read and
// evaluated into a record slot of its own and listed with its single-number rating; "Plot" draws the
// band results of every listed set into one chart. The list of set files is kept in a list file.
#include <memory>
#include <vector>

#include "building/building_acoustics_record.h"
#include "platform/framework/arrays.h"
#include "platform/framework/dialog.h"
#include "platform/framework/list_box.h"

constexpr UINT IDD_MULTIPLOT = 1509;
constexpr int IDC_MULTIPLOT_LIST = 1630;
constexpr int IDC_MULTIPLOT_ADD = 1631;
constexpr int IDC_MULTIPLOT_PLOT = 1632;
constexpr int IDC_MULTIPLOT_DELETE = 5;
constexpr int IDC_MULTIPLOT_LOAD = 3;
constexpr int IDC_MULTIPLOT_SAVE = 4;

class CMultiplotDlg : public CDialog {
public:
    static constexpr int kMaxSets = 50;

    explicit CMultiplotDlg(CWnd* pParent = nullptr);
    ~CMultiplotDlg() override;

    // Reads and evaluates the set into the next slot and lists it; false when nothing was added (an
    // empty path, or every slot of this opening is used: then the user is told).
    bool AddSet(CString path);
    // The reading step of "Load": the list of the file replaces the sets; its entries that are empty or
    // name no existing file are skipped, and after the last free slot the rest is refused once.
    void LoadList(CString path);
    // The record of a slot below m_SetCount.
    CBuildingAcousticsRecord& GetSet(int slot) { return m_Sets[slot]; }
    // The chart's curves: one per slot in use, empty for a removed set, else the band results in dB.
    void GetPlotCurves(std::vector<std::unique_ptr<class CFloatMatrix>>& curves) const;

    afx_msg void OnAdd();
    afx_msg void OnPlot();
    afx_msg void OnLoadList();
    afx_msg void OnSaveList();
    afx_msg void OnDelete();

    // The record slots, on the heap: the dialog lives on its caller's stack.
    std::unique_ptr<CBuildingAcousticsRecord[]> m_Sets;
    int m_SetCount = 0;
    CStringArray m_SetFiles;
    CString m_Folder;
    CUIntArray m_ListToSet;
    int m_SetMode = 1;
    CListBox m_List;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    DECLARE_MESSAGE_MAP()
};

// Registers the dialog's template (its constructor does too), for those that show every template.
void RegisterMultiplotDlgTemplate();
