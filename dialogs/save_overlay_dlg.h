#pragma once
// CSaveOverlayDlg (dialog 548): the overlay and the data format for saving an overlay text file.
#include "dialogs/overlay_file_dlg.h"

class CSaveOverlayDlg : public COverlayFileDlg {
public:
    explicit CSaveOverlayDlg(CWnd* pParent = nullptr);
};
