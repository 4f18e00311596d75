#pragma once
// The texts of a status bar's panes on the screen: each in its pane's rectangle as the bar lays the panes
// out, cut with an ellipsis where the pane is too narrow for it, so that no text runs into its neighbour
// (or under the box that the program laid over the next pane).
#include <gtk/gtk.h>

#include <string>

class CStatusBar;

// Makes `panes` draw the bar's face under its texts: the bar covers what lies beneath it (a view larger
// than its frame's client area), as the bar's window does.
void DrawStatusBarFace(GtkWidget* panes);

// The bar's pane texts into `panes` (a GtkFixed as large as the bar's client area). `shown` holds the
// texts and places last shown, so that an unchanged bar costs nothing.
void ShowStatusPaneTexts(GtkWidget* panes, const CStatusBar& bar, std::string& shown);
