#pragma once
// CMarkerLevelsDlg (dialog 1498 "Marker"): the markers of a list that take part in the evaluation, with
// type, gain, state, levels and times. It copies the table to the clipboard, flags a marker deleted and
// shows a marker's band spectrum as a page. The caller evaluates the markers before and marks the
// results stale after.
#include <memory>

#include "file_evaluation/callback_list_ctrl.h"
#include "platform/framework/arrays.h"
#include "platform/framework/dialog.h"

class CTimeMarkerList;

constexpr UINT IDD_MARKER_LEVELS = 1498;
constexpr int IDC_ML_COPY = 480;
constexpr int IDC_ML_DELETE = 639;
constexpr int IDC_ML_SPECTRUM = 640;
constexpr int IDC_ML_FRAME = 1612;
constexpr int IDC_ML_LIST = 200;

class CMarkerLevelsDlg : public CDialog {
public:
    static constexpr int kColumns = 12;
    // A copied cell keeps at most this many bytes (cut before a UTF-8 sequence that would not fit).
    static constexpr int kMaxCopiedCell = 254;

    explicit CMarkerLevelsDlg(CWnd* pParent = nullptr);
    ~CMarkerLevelsDlg() override;

    static CString GetCellText(void* owner, int column, int row);
    void RefreshRows();
    // The whole table as copied: titles, then every row; cells end with a tab, lines with "\n".
    CString TableText();
    BOOL DestroyWindow() override;

    CTimeMarkerList* m_pMarkerList = nullptr;
    int m_bInitialised = 0;
    std::unique_ptr<CCallbackListCtrl> m_pList;
    CUIntArray m_rowMap;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnCopyToClipboard();
    afx_msg void OnDelete();
    afx_msg void OnSpectrum();
    DECLARE_MESSAGE_MAP()

private:
    CString CellText(int column, int row) const;
    // The list index of the selected row's marker, -1 without a selection.
    int SelectedMarker() const;
};

// The text cut to at most maxBytes bytes, never inside a UTF-8 sequence.
CString CutCellText(const CString& text, int maxBytes);

// Registers the dialog's template (its constructor does too), for those that show every template.
void RegisterMarkerLevelsDlgTemplate();
