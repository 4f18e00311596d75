#pragma once
// CEngineGeneratorWindow: a generator window of the generator windows target, linked to one of the
// engine's synthesizers.
class CEngineGeneratorWindow {
public:
    virtual ~CEngineGeneratorWindow() = default;
    // Refreshes every control of the window from its synthesizer.
    virtual void UpdateControls(int all) = 0;
};
