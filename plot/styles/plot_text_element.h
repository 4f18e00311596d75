#pragma once
// CPlotTextElement: a text label whose screen position is the bottom-left corner of its text box.
#include "platform/base/cstring.h"
#include "plot/styles/plot_element.h"
#include "plot/styles/plot_text_font.h"

// The label of a new text element.
extern const char* const kPlotTextPlaceholder;

class CPlotTextElement : public CPlotElement {
public:
    CPlotTextElement();
    ~CPlotTextElement() override = default;

    void Draw(CDC* dc) override;
    int HitTest(int x, int y) override;
    int GetSize() const override { return 376 + m_label.GetLength() + m_font.m_face.GetLength(); }
    void Serialize(CArchive& ar) override;
    void LoadBody(CArchive& ar) override;
    // The pixel height the font is made with: the record's height limited to 1..200.
    int FontPixelHeight() const;

    CString m_label;
    CPlotTextFont m_font;
};
