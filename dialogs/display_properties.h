#pragma once
// The "Display properties" command of a measurement view: the display property sheet filled from the
// view's settings, the engine and the view's plot engine, shown again until its axis ranges pass the
// checks (or the user cancels), and its values written back. The view pauses its display around it
// and runs its full update afterwards.
#include "platform/base/win_types.h"

class CPlotEngine;
class CSoundIn;
class CViewSettings;
class CWnd;

// guiMode 1: the simple interface (zoom, colour and line-style pages only). Returns IDOK when the values
// were written, IDCANCEL when nothing was. Either way the engine's invalidate request is set and the
// plot engine's drawing state reset.
INT_PTR RunDisplayProperties(CViewSettings& settings, CSoundIn& engine, CPlotEngine& plot, int guiMode,
                             CWnd* pParent = nullptr);
