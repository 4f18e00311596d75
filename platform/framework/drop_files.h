#pragma once
// Dropped files: a window that accepts them receives WM_DROPFILES with a drop handle holding the paths
// and the drop point. Tests, and later the display backend, deliver drops through DeliverDroppedFiles.
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/system/window_api.h"

struct HDROP__;
typedef HDROP__* HDROP;

void DragAcceptFiles(HWND hWnd, BOOL accept);
BOOL IsAcceptingFiles(HWND hWnd);
// With index 0xFFFFFFFF the number of files; else the length of the path (copied when a buffer is given).
UINT DragQueryFile(HDROP hDrop, UINT index, LPSTR buffer, UINT size);
// The drop point in the client coordinates of the window dropped on; TRUE when it lies in its client area.
BOOL DragQueryPoint(HDROP hDrop, LPPOINT point);
void DragFinish(HDROP hDrop);
// Sends WM_DROPFILES to a window that accepts files, the point given on the screen; FALSE when the
// window does not accept them (nothing is sent). The handle is freed by the receiver's DragFinish, or
// here when the receiver did not finish it.
BOOL DeliverDroppedFiles(HWND hWnd, const std::vector<CString>& paths, POINT screenPoint);
