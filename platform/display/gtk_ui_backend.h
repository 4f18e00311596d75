#pragma once
// The desktop backend on GTK 3: the user-interface thread waits for its messages in GTK's main loop
// (so desktop events and the message queue are served by the one thread), windows are mirrored into
// GTK widgets (platform/display/gtk_window_mirror.h), modal dialogs run the message loop until they end,
// and file choosers, the folder browser, pop-up menus and message boxes are GTK dialogs.
#include <cstdint>
#include <memory>

#include "platform/framework/headless_ui.h"
#include "platform/system/window_display.h"

class CGtkWindowMirror;

class CGtkUiBackend : public CUiBackend, public CWindowDisplay {
public:
    CGtkUiBackend();
    ~CGtkUiBackend() override;

    // Opens the display and makes the calling thread the user-interface thread shown on it; false
    // (nothing changed) when GTK cannot open the display.
    static bool Install();

    void RunModalLoop(CDialog& dlg) override;
    FileDialogAnswer ShowFileDialog(const FileDialogRequest& request) override;
    FolderBrowseAnswer BrowseForFolder(const FolderBrowseRequest& request,
                                       const std::function<void(const CString&)>& selectionChanged) override;
    UINT TrackPopupMenu(const PopupMenuRequest& request) override;
    // GTK's print dialog: with a printer that takes PDF chosen, the page is written to a private
    // temporary file that goes to that printer (with the dialog's settings) once written, and is removed
    // when the printer has it. The settings chosen are offered again next time.
    PrintDialogAnswer ShowPrintDialog(const PrintDialogRequest& request) override;
    // The display's root window; another thread's request is served by the user-interface thread
    // (GTK is used from that thread only), and it gets null when that thread has not answered within
    // a few seconds (busy, or waiting for the caller). Null where the display has no root window
    // picture (Wayland).
    HBITMAP CaptureScreen() override;

    void WaitEvents(int timeoutMs) override;
    void Wake() override;
    void ShowCursorShape(int shapeId) override;

    CGtkWindowMirror& Mirror() { return *m_mirror; }

private:
    std::unique_ptr<CGtkWindowMirror> m_mirror;
    void* m_printSettings = nullptr; // the GtkPrintSettings the user chose last
    int64_t m_lastSync = 0;          // when the mirror last passed over the windows (monotonic, µs)
};
