#pragma once
// What the buttons of both front panels do besides their own action: the question about unsaved level
// data before a set-up, and the posting of a command to the main frame or to a view of the active
// document, after which the panel hides itself when its auto-hide switch is on.
#include "platform/base/win_types.h"

class CWnd;

// Outside a slave instance, with unsaved level data: "Data has been modified. Do you want to save it?";
// Yes posts the save command 33073 to the main frame and gives false (the button does nothing else).
// In every other case the mark is cleared and the result is true.
bool FrontPanelMayStartSetup();
void FrontPanelPostToFrame(CWnd& panel, UINT command, int autoHide);
// Drops the command when the active document has no such view.
void FrontPanelPostToView(CWnd& panel, int view, UINT command, int autoHide);
// Hides the panel with the application's shown flag cleared around it.
void FrontPanelHide(CWnd& panel);
