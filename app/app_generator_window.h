#pragma once
// CAppGeneratorWindow: one of the engine's generator windows, the generator panel of one of its
// synthesizers. The panel is a window of the user-interface thread: it is made there when it is first
// shown (it fills itself from its synthesizer then), and a refresh asked for on another thread (a
// measurement run's) is posted to it.
#include "engine/engine_generator_window.h"
#include "generator/windows/sig_gen_dlg.h"
#include "platform/base/win_types.h"

class CSynth;

class CAppGeneratorWindow : public CEngineGeneratorWindow {
public:
    explicit CAppGeneratorWindow(CSynth* synth);
    ~CAppGeneratorWindow() override;
    CAppGeneratorWindow(const CAppGeneratorWindow&) = delete;
    CAppGeneratorWindow& operator=(const CAppGeneratorWindow&) = delete;

    void UpdateControls(int all) override;
    int HasWindow() override;
    void CreateDialogWindow(int resource) override;
    void SetTitle(const CString& title) override;
    void Show() override;
    HWND GetWindowHandle() override;
    CGeneratorWindowLink* GetFrequencyDisplay() override { return &m_panel; }

    CSigGenDlg& Panel() { return m_panel; }

private:
    bool OnOwnThread() const;
    // The panel's window, made from the resource the engine gave; false when it cannot be made here.
    bool Make();

    CSigGenDlg m_panel;
    DWORD m_thread;
    int m_resource = 0;
};
