#pragma once
// CEngineRecorderDisplay: the engine's recorder status window, a parameter window of the read-out
// template 650: the engine's title is its caption, the time text its read-out and the colour that of the
// read-out's text. The program's start-up hands one to the engine (CSoundIn::m_pParamView).
#include <memory>

#include "engine/engine_param_view.h"

class CParamView;

class CEngineRecorderDisplay : public CEngineParamView {
public:
    CEngineRecorderDisplay();
    ~CEngineRecorderDisplay() override;
    CEngineRecorderDisplay(const CEngineRecorderDisplay&) = delete;
    CEngineRecorderDisplay& operator=(const CEngineRecorderDisplay&) = delete;

    int HasWindow() override;
    // Creates the window hidden, without a parent.
    void Create() override;
    // Shows the current texts.
    void Show() override;
    void Hide() override;
    void Repaint() override;

    CParamView* GetWindow() const { return m_window.get(); }

private:
    std::unique_ptr<CParamView> m_window;
};
