/*
 * Passes its template id and 1000151 to COverlayFileDlg, which supplies the behaviour.
 */
#include "dialogs/save_overlay_dlg.h"

#include "dialogs/display_dialog_templates.h"

CSaveOverlayDlg::CSaveOverlayDlg(CWnd* pParent) : COverlayFileDlg(IDD_SAVE_OVERLAY, 1000151, pParent) {}
