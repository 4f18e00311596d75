#pragma once
// CDispZoomDlg: asks for new axis limits of a plot on a one-page "Display properties" sheet with the
// zoom page, and hands them back only when they are consistent; inconsistent limits are explained and
// the sheet opens again with the values as entered, until they pass or the user cancels.
#include "dialogs/entry/zoom_settings.h"

class CWnd;

class CDispZoomDlg {
public:
    // Both ranges offered; the caller sets the offered log switches, the flags, the limits and labels.
    explicit CDispZoomDlg(CWnd* pParent = nullptr);
    virtual ~CDispZoomDlg() = default;

    // IDOK (1) with the new log flags and limits in the record, or IDCANCEL (2) with it unchanged.
    int Run();

    CZoomSettings m_Zoom;

private:
    CWnd* m_pParent;
};
