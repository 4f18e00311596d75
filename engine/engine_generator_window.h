#pragma once
// CEngineGeneratorWindow: a generator window of the generator windows target, linked to one of the
// engine's synthesizers.
#include "generator/generator_window_link.h"
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

class CEngineGeneratorWindow {
public:
    virtual ~CEngineGeneratorWindow() = default;
    // Refreshes every control of the window from its synthesizer.
    virtual void UpdateControls(int all) = 0;
    // 1 once the window can be shown; CreateDialogWindow gives it its dialog resource (a window may make
    // its dialog only when it is first shown).
    virtual int HasWindow() = 0;
    virtual void CreateDialogWindow(int resource) = 0;
    virtual void SetTitle(const CString& title) = 0;
    virtual void Show() = 0;
    // The dialog's window, null while it has none.
    virtual HWND GetWindowHandle() { return nullptr; }
    // Where the generator matrix shows a frequency it has moved; none by default.
    virtual CGeneratorWindowLink* GetFrequencyDisplay() { return nullptr; }
};
