#pragma once
// Mouse pointer shapes: the standard shapes by their resource numbers (LoadCursor without a module),
// the calling thread's current shape (SetCursor) and the wait cursor. The display of the calling
// thread shows a new shape over the thread's windows at once; headless a shape is only kept.
#include <cstdint>

#include "platform/base/win_types.h"

typedef struct HCURSOR__* HCURSOR;

#define QVX_CURSOR_ID(n) (reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(n)))
#define IDC_ARROW QVX_CURSOR_ID(32512)
#define IDC_IBEAM QVX_CURSOR_ID(32513)
#define IDC_WAIT QVX_CURSOR_ID(32514)
#define IDC_CROSS QVX_CURSOR_ID(32515)
#define IDC_UPARROW QVX_CURSOR_ID(32516)
#define IDC_SIZENWSE QVX_CURSOR_ID(32642)
#define IDC_SIZENESW QVX_CURSOR_ID(32643)
#define IDC_SIZEWE QVX_CURSOR_ID(32644)
#define IDC_SIZENS QVX_CURSOR_ID(32645)
#define IDC_SIZEALL QVX_CURSOR_ID(32646)
#define IDC_NO QVX_CURSOR_ID(32648)
#define IDC_HAND QVX_CURSOR_ID(32649)
#define IDC_APPSTARTING QVX_CURSOR_ID(32650)

// A standard shape (module null, name one of the IDC_ numbers); null for anything else (the program
// has no cursor resources of its own).
HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName);
// Makes the shape the calling thread's current one (null: no pointer shape of the program's own, the
// desktop's default); the shape before.
HCURSOR SetCursor(HCURSOR hCursor);
HCURSOR GetCursor();
// The standard shape's number (32512 for IDC_ARROW, ...), 0 for null.
int CursorShapeId(HCURSOR hCursor);

// The wait cursor of the calling thread, counted: 1 shows it (keeping the shape before), -1 ends one
// showing (the last restores that shape), 0 shows it again after something changed the shape.
void AfxDoWaitCursor(int nCode);

// Shows the wait cursor for the object's lifetime.
class CWaitCursor {
public:
    CWaitCursor() { AfxDoWaitCursor(1); }
    ~CWaitCursor() { AfxDoWaitCursor(-1); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore() { AfxDoWaitCursor(0); }
};
