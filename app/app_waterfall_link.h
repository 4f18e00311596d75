#pragma once
// CAppWaterfallLink: the engine's hold on the 3-D waterfall window. Closing the input pauses the open
// window's rendering and starting it resumes it; the application says which window is open.
#include <functional>
#include <utility>

#include "engine/engine_waterfall_window.h"

class CAppWaterfallLink : public CEngineWaterfallWindow {
public:
    explicit CAppWaterfallLink(std::function<void(int)> pause) : m_pause(std::move(pause)) {}
    void Pause(BOOL pause) override {
        if (m_pause)
            m_pause(pause ? 1 : 0);
    }

private:
    std::function<void(int)> m_pause;
};
