#pragma once
// CPlotStoredTextElement: a hidden element that only carries a text in the document.
#include "platform/base/cstring.h"
#include "plot/styles/plot_element.h"

class CPlotStoredTextElement : public CPlotElement {
public:
    CPlotStoredTextElement() { m_type = PLOT_ELEMENT_STORED_TEXT; }
    int GetSize() const override { return 356 + m_text.GetLength(); }
    void Serialize(CArchive& ar) override;
    void LoadBody(CArchive& ar) override;

    CString m_text;
};
