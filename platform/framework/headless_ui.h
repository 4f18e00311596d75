#pragma once
// The seam between dialogs and whatever shows them. The default backend is headless: a modal dialog
// runs the next dialog script a test has queued (setting control values and pressing buttons as a
// user would), or without one answers with its default button; file dialogs and the folder browser
// ask a responder, and without one are cancelled. A display backend replaces all of this through
// SetUiBackend without changing any dialog's code. Message boxes have their own responder
// (platform/system/message_box.h).
#include <functional>
#include <utility>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/graphics/gdi_types.h"
#include "platform/system/window_api.h"

class CDialog;
class CWnd;

struct FileDialogRequest {
    bool open = true; // open or save dialog
    HWND owner = nullptr;
    CString title;            // empty: the system's "Open" / "Save As"
    CString defaultExtension; // as the caller gave it
    CString fileName;         // the proposed file name
    CString initialFolder;
    DWORD flags = 0;
    CString filter;                                   // as the caller gave it, "desc|pattern|...||"
    std::vector<std::pair<CString, CString>> filters; // (description, pattern) pairs
    int filterIndex = 1;
};
struct FileDialogAnswer {
    bool ok = false;
    CString path;
    int filterIndex = 1;
};

struct FolderBrowseRequest {
    HWND owner = nullptr;
    CString title;
    UINT flags = 0;
    CString selection;  // the folder selected when the browser opened (by its callback)
    CString statusText; // the status text shown when it opened
};
struct FolderBrowseAnswer {
    bool ok = false;
    CString path;
};

// The printer choice: the page goes to a PDF file for a printer of a kind (0 colour, 1 monochrome; see
// platform/graphics/printer_dc.h). Handing the file to the print system is the display backend's job.
struct PrintDialogRequest {
    HWND owner = nullptr;
};
struct PrintDialogAnswer {
    bool ok = false;
    CString path;
    int printerKind = 0;
    // Called with the path once the pages are written there, when the file is not the result itself
    // (a desktop's print dialog sends it to the printer chosen in it); empty otherwise.
    std::function<void(const CString& path)> printed;
};

// A pop-up menu tracked at a point in screen coordinates; the answer is the command id the user picks,
// 0 for none (the menu closed without a choice).
struct PopupMenuRequest {
    HMENU menu = nullptr;
    UINT flags = 0; // TPM_...
    int x = 0;
    int y = 0;
    HWND owner = nullptr;
};

class CUiBackend {
public:
    virtual ~CUiBackend() = default;
    // Runs a modal dialog whose window exists and is initialised, until it ends (EndDialog).
    virtual void RunModalLoop(CDialog& dlg) = 0;
    virtual FileDialogAnswer ShowFileDialog(const FileDialogRequest& request) = 0;
    // May call back, while "open", through selectionChanged when the user moves to another folder.
    virtual FolderBrowseAnswer
    BrowseForFolder(const FolderBrowseRequest& request,
                    const std::function<void(const CString&)>& selectionChanged) = 0;
    // The print dialog; a backend without printers cancels it.
    virtual PrintDialogAnswer ShowPrintDialog(const PrintDialogRequest& request) {
        (void)request;
        return PrintDialogAnswer{};
    }
    // The user's pick from a pop-up menu; the headless backend asks the pop-up responder.
    virtual UINT TrackPopupMenu(const PopupMenuRequest& request);
    // What the display's screen shows, from any thread: a new bitmap of the whole screen (the caller
    // deletes it), or null when the backend has no screen of its own to read (the headless layer, a
    // display that gives no picture of its screen). The layer's screen picture is not this.
    virtual HBITMAP CaptureScreen() { return nullptr; }
};

CUiBackend& GetUiBackend();
// Installs a backend (null: the headless one); returns the one before.
CUiBackend* SetUiBackend(CUiBackend* backend);

// Headless backend: scripts and responders
typedef std::function<void(CDialog&)> DialogScript;
// Queues a script for the next modal dialog; each modal dialog takes one. A dialog still open after its
// script is cancelled (IDCANCEL); without a script the default button is pressed.
void PushDialogScript(DialogScript script);
size_t PendingDialogScripts();
void ClearDialogScripts();

struct ShownDialog {
    UINT templateId;
    CString caption; // the title when the dialog was shown, after OnInitDialog
};
// Every modal dialog shown since the last clear, in order, and the pages shown inside them.
std::vector<ShownDialog> ShownDialogs();
// Records a window shown inside a modal dialog (a property page when its sheet first shows it).
void NoteShownDialog(UINT templateId, const CString& caption);
void ClearShownDialogs();

typedef std::function<FileDialogAnswer(const FileDialogRequest&)> FileDialogResponder;
typedef std::function<FolderBrowseAnswer(const FolderBrowseRequest&)> FolderBrowseResponder;
FileDialogResponder SetFileDialogResponder(FileDialogResponder responder);
FolderBrowseResponder SetFolderBrowseResponder(FolderBrowseResponder responder);
// The print dialog's responder; without one printing is cancelled.
typedef std::function<PrintDialogAnswer(const PrintDialogRequest&)> PrintDialogResponder;
PrintDialogResponder SetPrintDialogResponder(PrintDialogResponder responder);
// The pop-up menu's responder; without one every pop-up menu closes without a choice.
typedef std::function<UINT(const PopupMenuRequest&)> PopupMenuResponder;
PopupMenuResponder SetPopupMenuResponder(PopupMenuResponder responder);

// A user's actions on a dialog's controls; each returns FALSE when the control is missing or disabled.
BOOL ClickDlgButton(CWnd& dlg, int id);               // push, check and radio buttons
BOOL TypeDlgItemText(CWnd& dlg, int id, LPCSTR text); // replaces an edit field's (or combo edit's) text
BOOL SelectDlgItem(CWnd& dlg, int id, int index);     // combo and list boxes
BOOL ToggleDlgListItem(CWnd& dlg, int id, int index); // list boxes with multiple selection
BOOL MoveDlgItemTo(CWnd& dlg, int id, int position);  // sliders and scroll bars
BOOL ClickDlgSpin(CWnd& dlg, int id, int steps);      // spin buttons: +1 up, -1 down
// Scroll bars: a click on an arrow or beside the thumb, or a jump to an end (SB_LINEUP ... SB_BOTTOM; the
// thumb with SB_THUMBPOSITION goes through MoveDlgItemTo). The parent is told and moves the bar itself.
BOOL ScrollDlgItem(CWnd& dlg, int id, UINT code);
// The window's own scroll bar (bar SB_HORZ or SB_VERT, present with WS_HSCROLL / WS_VSCROLL): a click
// on an arrow or beside the thumb (SB_LINEUP ... SB_BOTTOM, SB_THUMBPOSITION), then SB_ENDSCROLL.
// FALSE without that bar or while the window is disabled.
BOOL ScrollDlgWindow(CWnd& dlg, int bar, UINT code);
// The mouse wheel turned over the window's client area by delta (positive: forward, 120 a notch).
BOOL TurnDlgWheel(CWnd& dlg, int delta);
