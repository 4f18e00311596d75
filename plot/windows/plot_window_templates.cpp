/*
 * Builds the two plot dialogs and the viewer's menu in code and registers them under their ids.
 * The dialog constructors call RegisterPlotWindowTemplates, and the first call does the work for
 * the whole run. The menu is registered as a builder function, to be loaded later by its id.
 */
#include "plot/windows/plot_window_templates.h"

#include <mutex>

#include "platform/framework/frame_wnd.h"
#include "platform/framework/menu.h"
#include "platform/system/message_box.h"

namespace {

// Menu of the "Data" viewer: hearing thresholds to lay over the chart, and the clock-time axis.
void BuildDataViewMenu(CMenu& menu) {
    // The menus are built from the innermost outwards. Appending a popup makes the parent menu its
    // owner, so Detach takes the handle away from the local CMenu, whose destructor would
    // otherwise destroy a menu still in use.
    CMenu thresholds, iso, overlay, settings;
    iso.CreatePopupMenu();
    static const char* const kPercentiles[] = {"P1 1%",   "P5 5%",   "P10 10%", "P20 20%", "P25 25%",
                                               "P30 30%", "P40 40%", "P50 50%", "P60 60%", "P70 70%",
                                               "P75 75%", "P80 80%", "P90 90%", "P95 95%", "P99 99%"};
    // The position in the list decides which curve a command selects, so the order must match the
    // indexes of CReferenceCurves. The last entry, i = 14, gets 33338 + 2 + 14 = 33354, the end of
    // the command range the viewer handles.
    for (int i = 0; i < 15; ++i)
        iso.AppendMenu(MF_STRING, ID_DATA_VIEW_THRESHOLD_FIRST + 2 + i, kPercentiles[i]);
    thresholds.CreatePopupMenu();
    thresholds.AppendMenu(MF_STRING, ID_DATA_VIEW_THRESHOLD_FIRST, "ISO226:2003 0 Phon");
    thresholds.AppendMenu(MF_STRING, ID_DATA_VIEW_THRESHOLD_FIRST + 1, "DIN45680:1997");
    thresholds.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(iso.Detach()), "ISO389-7");
    overlay.CreatePopupMenu();
    overlay.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(thresholds.Detach()), "Hearing Threshold");
    overlay.AppendMenu(MF_STRING, ID_DATA_VIEW_DELETE_OVERLAY, "Delete last Overlay");
    settings.CreatePopupMenu();
    settings.AppendMenu(MF_STRING, ID_DATA_VIEW_CLOCK, "Clock / Time display");
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(overlay.Detach()), "Overlay");
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(settings.Detach()), "Settings");
}

} // namespace

void RegisterPlotWindowTemplates() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace dlg;
        DialogTemplate preview = ModalFrame(IDD_PLOT_PREVIEW, "Dialog", 320, 200);
        // The thick frame makes the dialog resizable, which is what its OnSize caters for.
        preview.style |= WS_THICKFRAME;
        preview.items = {
            Hidden(GroupBox("Preview", IDC_PLOT_PREVIEW_FRAME, 7, 7, 306, 160)),
            Hidden(PushButton("Refresh", IDC_PLOT_PREVIEW_REFRESH, 205, 179, 50, 14)),
            PushButton("Zoom", IDC_PLOT_PREVIEW_ZOOM, 263, 179, 50, 14),
        };
        RegisterDialogTemplate(preview);

        DialogTemplate data = ModalFrame(IDD_DATA_VIEW, "Data", 427, 252);
        // The scroll bars belong to the window itself, so their messages reach the dialog's
        // OnHScroll and OnVScroll directly, without a scroll bar control.
        data.style |= WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_HSCROLL | WS_VSCROLL;
        data.items = {
            GroupBox("Data", IDC_DATA_VIEW_FRAME, 7, 7, 413, 214),
            LText("Cursor", IDC_DATA_VIEW_CURSOR, 7, 226, 240, 8),
            PushButton("Table", IDC_DATA_VIEW_TABLE, 262, 236, 50, 14),
            PushButton("Copy", IDC_DATA_VIEW_COPY, 317, 236, 50, 14),
            PushButton("Zoom", IDC_DATA_VIEW_ZOOM, 372, 236, 50, 14),
            Hidden(DefPushButton("OK", IDOK, 7, 236, 30, 14)),
            Hidden(PushButton("Cancel", IDCANCEL, 40, 236, 30, 14)),
            Hidden(PushButton("Save", IDC_DATA_VIEW_SAVE, 73, 236, 30, 14)),
            Hidden(PushButton("+", IDC_DATA_VIEW_PLUS, 106, 236, 20, 14)),
            Hidden(PushButton("-", IDC_DATA_VIEW_MINUS, 129, 236, 20, 14)),
        };
        RegisterDialogTemplate(data);
        RegisterMenuResource(IDR_DATA_VIEW_MENU, BuildDataViewMenu);
    });
}
