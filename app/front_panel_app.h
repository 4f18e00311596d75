#pragma once
// CFrontPanelApp: what the front panels read and set of the application object, which installs itself
// while it exists. Without it a panel acts as outside a slave instance with one interface.
#include "platform/base/win_types.h"

class CWnd;

class CFrontPanelApp {
public:
    virtual ~CFrontPanelApp() = default;
    virtual bool IsSlaveInstance() const = 0;
    // Two connected interfaces outside a slave instance.
    virtual bool HasSecondRoom() const = 0;
    // Whether the panel is to be visible.
    virtual void SetFrontPanelShown(int shown) = 0;
    // The panel hid itself: its placement is stored with the shown flag, as the view refresh stores them.
    virtual void KeepFrontPanelPlacement(CWnd& panel) = 0;
    // The message the completion of the next set-up posts to the main frame.
    virtual void SetPendingMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

CFrontPanelApp* GetFrontPanelApp();
void SetFrontPanelApp(CFrontPanelApp* app);
