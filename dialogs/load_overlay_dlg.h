#pragma once
// CLoadOverlayDlg (dialog 86): the overlay and the data format for loading an overlay text file.
#include "dialogs/overlay_file_dlg.h"

class CLoadOverlayDlg : public COverlayFileDlg {
public:
    explicit CLoadOverlayDlg(CWnd* pParent = nullptr);
};
