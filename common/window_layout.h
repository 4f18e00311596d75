#pragma once
// Position and visibility of a tool window, kept in an INI section.
#include "platform/base/cstring.h"

class CWindowLayout {
public:
    CWindowLayout() { Reset(); }
    void Reset();
    // Keys "left", "top", "widths", "height", "visible".
    void Save(CString iniFile, CString section) const;
    // A missing key keeps the current value.
    void Load(CString iniFile, CString section);

    int left;
    int top;
    int widths;
    int height;
    int visible;
};

// The application's layouts of its tool and measurement windows go by this name.
typedef CWindowLayout CListLayout;
