/*
 * Supplies only the constructor arguments; the behaviour is inherited from COverlayFileDlg.
 */
#include "dialogs/load_overlay_dlg.h"

#include "dialogs/display_dialog_templates.h"

CLoadOverlayDlg::CLoadOverlayDlg(CWnd* pParent) : COverlayFileDlg(IDD_LOAD_OVERLAY, 1000150, pParent) {}
