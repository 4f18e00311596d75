#pragma once
// CTonvaleApp: the signal generator's application object. Registry root Quorvex, the user-interface
// language Vexmora's, one main frame. The exit code is 0, or what the view set when it ended the
// program because the output could not be opened.
#include "platform/framework/win_app.h"

class CTonvaleApp : public CWinApp {
public:
    CTonvaleApp();
    BOOL InitInstance() override;
    int ExitInstance() override;

    int m_exitCode = 0;
};
