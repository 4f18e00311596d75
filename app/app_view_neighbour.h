#pragma once
// What the document and the views read of the application object, with the application's own answers
// where it has them (the preset names of a document menu).
#include <functional>

#include "view/view_app_neighbour.h"

class CAppViewNeighbour : public CViewAppNeighbour {
public:
    void FillPresetMenu(CMenu& menu) override;

    // Rebuilds the preset popup of a menu; the application object installs it.
    std::function<void(CMenu&)> m_fillPresetMenu;
};
