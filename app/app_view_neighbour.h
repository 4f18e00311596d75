#pragma once
// What the document and the views read of the application object, with the application's own answers
// where it has them (the preset names of a document menu).
#include <functional>

#include "view/view_app_neighbour.h"

class CAppViewNeighbour : public CViewAppNeighbour {
public:
    void FillPresetMenu(CMenu& menu) override;
    // The main frame's tool bars in a configuration file: each bar's rectangle under "Toolbar <name>",
    // the bars' visibility under "Toolbars-Summary" and "Toolbars-Bar<n>"; reading moves and docks every
    // bar that has a window at the top with its rectangle.
    void WriteToolbarConfig(const CString& path) override;
    void ReadToolbarConfig(const CString& path) override;

    // Rebuilds the preset popup of a menu; the application object installs it.
    std::function<void(CMenu&)> m_fillPresetMenu;
    // The program's restart (CSndApp::Restart), installed by the application object.
    void RestartProgram() override {
        if (m_restart)
            m_restart();
    }
    std::function<void()> m_restart;
};
