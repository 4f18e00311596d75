#include "plot/styles/plot_stored_text_element.h"

#include "platform/framework/archive.h"
#include "plot/styles/plot_element_text.h"

void CPlotStoredTextElement::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        m_sizeObj = GetSize();
        SerializeBlock(ar);
        WriteElementText(ar, m_text);
        return;
    }
    SerializeBlock(ar);
    LoadBody(ar);
}

void CPlotStoredTextElement::LoadBody(CArchive& ar) {
    m_text = ReadElementText(ar);
}
