#pragma once
// CPlotElementList: the annotation elements over a plot, in drawing order. The list owns them; it draws
// them, runs the mouse drag protocol, edits a text on a double-click, deletes the element under the
// mouse, stores itself in the document and writes itself to an INI section.
#include <vector>

#include "platform/framework/position.h"
#include "plot/styles/plot_element.h"

class CPlotElementList : public CPlotElement {
public:
    CPlotElementList() { m_enable = 1; }
    ~CPlotElementList() override;

    void Draw(CDC* dc) override;
    int HitTest(int x, int y) override;
    // The count, then each element's record. Loading reads into a new list and takes it only when the
    // whole record was read; a refused load leaves the list as it was.
    void Serialize(CArchive& ar) override;
    // The drag protocol; 1 when an active element is under the mouse or being dragged.
    int OnMouseMove(UINT flags, int x, int y) override;
    void WriteSettings(const CString& path, const CString& section) override;

    // Appends an element; the list owns it from now on.
    void AddTail(CPlotElement* element) { m_elements.push_back(element); }
    CPlotElement* FindByTag(int tag) const;
    POSITION FindNode(int tag) const;
    POSITION FindNextNode(int tag, POSITION pos) const;
    CPlotElement* GetAt(POSITION pos) const;
    void EnableByTag(int tag, int enable);
    CPlotElement* GetHoverElement() const;
    void DeleteSelected();
    void EditAt(int x, int y);
    void Clear();
    int GetCount() const { return static_cast<int>(m_elements.size()); }
    CPlotElement* GetElement(int i) const { return m_elements[static_cast<size_t>(i)]; }

    int m_busy = 0;

private:
    // Busy, a pause for a drawing that may still run, then the element unlinked and deleted.
    void Remove(size_t index);
    void LoadFrom(CArchive& ar);
    std::vector<CPlotElement*> m_elements;
};
