#pragma once
// The program's main window, which owns dialogs that name no parent. The application object sets it
// when it creates its main frame.
class CWnd;

CWnd* AfxGetMainWnd();
void AfxSetMainWnd(CWnd* pWnd);
