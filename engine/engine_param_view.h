#pragma once
// CEngineParamView: the small status window that shows the recorder's state.
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

class CEngineParamView {
public:
    virtual ~CEngineParamView() = default;
    // 1 when the window exists; Create makes it.
    virtual int HasWindow() = 0;
    virtual void Create() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Paints the window again with its current texts.
    virtual void Repaint() = 0;

    CString m_strTitle;
    CString m_strTime;
    double m_dValue = 0.0;
    COLORREF m_color = 0;
};
