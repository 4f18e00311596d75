#pragma once
// A control's text on the screen: drawn in the font the control was given (the dialog's font, or the one
// WM_SETFONT set), wrapped where the class library wraps it (static texts, multi-line buttons), and drawn
// smaller only where the control's place cannot hold it whole.
#include <gtk/gtk.h>

#include <string>

#include "platform/system/window_api.h"

enum class ControlTextKind {
    Static,     // a static text: the whole place, words wrapped unless its style says otherwise
    PushButton, // inside the button's edges; words wrapped with BS_MULTILINE
    BoxButton,  // a check box or radio button: beside its box
    GroupBox,   // the caption of a group box: only its font
};

// The label's font, wrapping and scale for a control of the place's size. `key` holds what the label was
// last set for, so that an unchanged control costs nothing.
void FitControlText(GtkWidget* label, HWND control, ControlTextKind kind, int width, int height,
                    std::string& key);
