#pragma once
// CEngineWaterfallWindow: the 3-D waterfall window, whose rendering pauses while no input runs.
#include "platform/base/win_types.h"

class CEngineWaterfallWindow {
public:
    virtual ~CEngineWaterfallWindow() = default;
    virtual void Pause(BOOL pause) = 0;
};
