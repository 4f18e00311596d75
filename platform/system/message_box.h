#pragma once
// The one message-box function. Headless, the caption and text go to standard error and the box answers
// with its default button; a test installs a responder to see the text and choose the answer.
#include <functional>

#include "platform/base/cstring.h"

// Buttons
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_CANCELTRYCONTINUE = 0x6;
constexpr UINT MB_TYPEMASK = 0xF;
// Icons
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONSTOP = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_ICONMASK = 0xF0;
// Default button
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFBUTTON4 = 0x300;
constexpr UINT MB_DEFMASK = 0xF00;
// Modality and other flags (kept for the responder, no effect headless)
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr UINT MB_TOPMOST = 0x40000;

// Answers
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;

struct MessageBoxRequest {
    HWND owner;
    CString text;
    CString caption;
    UINT style;
};

// A responder returns the button id to answer with. Passing an empty function restores the headless
// default. Returns the responder that was installed before.
typedef std::function<int(const MessageBoxRequest&)> MessageBoxResponder;
MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder);

// The answer of the default button of a style (MB_DEFBUTTONn of the style's buttons).
int DefaultMessageBoxAnswer(UINT style);

int MessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
// Caption: the program's name (SetMessageBoxAppName), "Quorvex" until set.
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
void SetMessageBoxAppName(LPCSTR name);
CString GetMessageBoxAppName();
// The application object takes every AfxMessageBox while it exists (an empty hook: none).
typedef std::function<int(LPCSTR text, UINT type, UINT helpId)> AfxMessageBoxHook;
AfxMessageBoxHook SetAfxMessageBoxHook(AfxMessageBoxHook hook);
