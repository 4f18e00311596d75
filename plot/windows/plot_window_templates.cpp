#include "plot/windows/plot_window_templates.h"

#include <mutex>

#include "platform/system/message_box.h"

void RegisterPlotWindowTemplates() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace dlg;
        DialogTemplate preview = ModalFrame(IDD_PLOT_PREVIEW, "Dialog", 320, 200);
        preview.style |= WS_THICKFRAME;
        preview.items = {
            Hidden(GroupBox("Preview", IDC_PLOT_PREVIEW_FRAME, 7, 7, 306, 160)),
            Hidden(PushButton("Refresh", IDC_PLOT_PREVIEW_REFRESH, 205, 179, 50, 14)),
            PushButton("Zoom", IDC_PLOT_PREVIEW_ZOOM, 263, 179, 50, 14),
        };
        RegisterDialogTemplate(preview);

        DialogTemplate data = ModalFrame(IDD_DATA_VIEW, "Data", 427, 252);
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
    });
}
