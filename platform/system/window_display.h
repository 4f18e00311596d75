#pragma once
// A display that shows the windows of one thread (the user-interface thread). While a display is set
// for a thread, that thread waits for its messages inside the display's own event loop, so desktop input
// and the message queue are served by the one thread; every message, timer change or quit that arrives
// for the thread wakes the display's loop. Without a display a thread waits on its queue alone.
#include "platform/base/win_types.h"

class CWindowDisplay {
public:
    virtual ~CWindowDisplay() = default;
    // On the display's thread, with nothing waiting in its queue: handles display events until Wake is
    // called or timeoutMs passed (-1: no limit). Window procedures may run from here.
    virtual void WaitEvents(int timeoutMs) = 0;
    // Any thread: something arrived for the display's thread.
    virtual void Wake() = 0;
    // On the display's thread: the thread's pointer shape changed (a standard shape's number, see
    // platform/system/cursor_shape.h; 0 for the desktop's default); shown at once, even when the thread
    // is busy until long after.
    virtual void ShowCursorShape(int shapeId) { (void)shapeId; }
};

// Sets (null: removes) the display of the calling thread; the display must outlive the setting.
void SetThreadWindowDisplay(CWindowDisplay* display);
// The display of the calling thread, or null.
CWindowDisplay* GetThreadWindowDisplay();
