#include "plot/styles/plot_element_list.h"

#include <memory>
#include <utility>

#include "common/ini_writer.h"
#include "platform/framework/archive.h"
#include "platform/system/profile.h"
#include "platform/system/clock.h"
#include "platform/system/message_box.h"
#include "plot/styles/element_properties_dlg.h"
#include "plot/styles/plot_label_line_element.h"
#include "plot/styles/plot_rect_element.h"
#include "plot/styles/plot_stored_text_element.h"

namespace {

POSITION ToPosition(size_t index) {
    return reinterpret_cast<POSITION>(static_cast<uintptr_t>(index + 1));
}
size_t FromPosition(POSITION pos) {
    return static_cast<size_t>(reinterpret_cast<uintptr_t>(pos)) - 1;
}

// The element of a stored type with its creation defaults, or null for a type that is skipped.
std::unique_ptr<CPlotElement> MakeElement(int type) {
    switch (type) {
    case PLOT_ELEMENT_TEXT:
        return std::make_unique<CPlotTextElement>();
    case PLOT_ELEMENT_LINE:
        return std::make_unique<CPlotLineElement>();
    case PLOT_ELEMENT_RECT:
        return std::make_unique<CPlotRectElement>();
    case PLOT_ELEMENT_LABEL_LINE:
        return std::make_unique<CPlotLabelLineElement>();
    case PLOT_ELEMENT_STORED_TEXT:
        return std::make_unique<CPlotStoredTextElement>();
    default:
        return nullptr;
    }
}

constexpr DWORD kRemovePauseMs = 100;

} // namespace

CPlotElementList::~CPlotElementList() {
    for (CPlotElement* e : m_elements)
        delete e;
}

CPlotElement* CPlotElementList::FindByTag(int tag) const {
    for (CPlotElement* e : m_elements)
        if (e->m_tag == tag)
            return e;
    return nullptr;
}

POSITION CPlotElementList::FindNode(int tag) const {
    for (size_t i = 0; i < m_elements.size(); ++i)
        if (m_elements[i]->m_tag == tag)
            return ToPosition(i);
    return nullptr;
}

POSITION CPlotElementList::FindNextNode(int tag, POSITION pos) const {
    if (!pos)
        return nullptr;
    const size_t n = m_elements.size();
    size_t i = FromPosition(pos);
    for (size_t looked = 0; looked + 1 < n && ++i < n; ++looked)
        if (m_elements[i]->m_tag == tag)
            return ToPosition(i);
    return nullptr;
}

CPlotElement* CPlotElementList::GetAt(POSITION pos) const {
    if (!pos)
        return nullptr;
    const size_t i = FromPosition(pos);
    return i < m_elements.size() ? m_elements[i] : nullptr;
}

void CPlotElementList::EnableByTag(int tag, int enable) {
    for (CPlotElement* e : m_elements)
        if (e->m_tag == tag)
            e->m_enable = enable;
}

CPlotElement* CPlotElementList::GetHoverElement() const {
    for (CPlotElement* e : m_elements)
        if (e->m_mouseOver)
            return e;
    return nullptr;
}

void CPlotElementList::Draw(CDC* dc) {
    if (!m_enable || m_busy)
        return;
    for (CPlotElement* e : m_elements) {
        e->m_windowRect = m_windowRect;
        e->m_plotRect = m_plotRect;
        if (e->m_dragState != 1)
            e->UpdateScreenPos();
        if (e->m_enable)
            e->Draw(dc);
    }
}

int CPlotElementList::HitTest(int x, int y) {
    if (!m_enable)
        return 0;
    for (CPlotElement* e : m_elements)
        if (e->HitTest(x, y))
            return 1;
    return 0;
}

int CPlotElementList::OnMouseMove(UINT flags, int x, int y) {
    if (!m_enable)
        return 0;
    const bool down = (flags & 1) != 0;
    int result = 0;
    for (CPlotElement* e : m_elements) {
        if (!e->IsActive())
            continue;
        e->OnMouseMove(flags, x, y);
        if (!e->m_mouseOver && !e->m_selected) {
            if (m_dragState == 1 && down)
                continue;
            e->m_mouseOver = e->m_dragState = e->m_selected = 0;
            m_dragState = 0;
            continue;
        }
        result = 1;
        if (!down) {
            if (e->m_dragState == 1)
                e->EndDrag(x, y);
            e->m_selected = e->m_dragState = 0;
            m_dragState = 0;
        } else if (e->m_dragState == 1) {
            e->DragTo(x, y);
        } else if (m_dragState == 0) {
            e->m_dragState = m_dragState = 1;
            e->m_selected = e->m_mouseOver;
            e->BeginDrag(x, y);
        }
    }
    return result;
}

void CPlotElementList::Remove(size_t index) {
    m_busy = 1;
    Sleep(kRemovePauseMs);
    CPlotElement* e = m_elements[index];
    m_elements.erase(m_elements.begin() + static_cast<ptrdiff_t>(index));
    if (m_elements.empty())
        std::vector<CPlotElement*>().swap(m_elements);
    delete e;
}

void CPlotElementList::DeleteSelected() {
    const size_t count = m_elements.size();
    for (size_t looked = 0, i = 0; looked < count && i < m_elements.size(); ++looked) {
        CPlotElement* e = m_elements[i];
        if (!e->m_mouseOver && !e->m_selected) {
            ++i;
            continue;
        }
        if ((e->m_flags & PLOT_ELEMENT_ASK_DELETE) && e->m_host && e->Notify(WM_PLOT_ELEMENT_DELETE) != 0)
            break;
        Remove(i);
    }
    m_busy = 0;
}

void CPlotElementList::EditAt(int x, int y) {
    for (size_t i = 0; i < m_elements.size(); ++i) {
        CPlotElement* e = m_elements[i];
        const int hit = e->HitTest(x, y);
        if (!hit || !e->IsActive())
            continue;
        if ((e->m_flags & PLOT_ELEMENT_ASK_EDIT) && e->m_host && e->Notify(WM_PLOT_ELEMENT_EDIT) != 0)
            break;
        if (e->m_type == PLOT_ELEMENT_LINE) {
            if (hit == 3)
                Remove(i);
            break;
        }
        if (e->m_type == PLOT_ELEMENT_TEXT) {
            CPlotTextElement* t = static_cast<CPlotTextElement*>(e);
            CElementPropertiesDlg dlg;
            dlg.m_label = t->m_label;
            dlg.m_fontSize = static_cast<UINT>(t->FontPixelHeight());
            dlg.m_delete = 0;
            if (dlg.DoModal() == IDOK) {
                t->m_font.m_height = dlg.m_fontSize;
                t->m_label = dlg.m_label;
                if (dlg.m_delete)
                    Remove(i);
            }
            break;
        }
    }
    m_busy = 0;
}

void CPlotElementList::Clear() {
    m_busy = 1;
    for (CPlotElement* e : m_elements)
        delete e;
    m_elements.clear();
    m_busy = 0;
}

void CPlotElementList::LoadFrom(CArchive& ar) {
    int32_t count;
    ar >> count;
    if (count < 0)
        ar.ThrowBadFormat();
    ar.CheckAvailable(static_cast<ULONGLONG>(count), PLOT_ELEMENT_BLOCK);
    for (int32_t n = 0; n < count; ++n) {
        CPlotElement block;
        block.SerializeBlock(ar);
        std::unique_ptr<CPlotElement> e = MakeElement(block.m_type);
        if (!e) {
            // The rest of the record was checked against the bytes left with the block.
            UINT skip = static_cast<UINT>(block.m_sizeObj - PLOT_ELEMENT_BLOCK);
            BYTE chunk[4096];
            while (skip > 0) {
                const UINT n = skip < sizeof chunk ? skip : static_cast<UINT>(sizeof chunk);
                ar.EnsureRead(chunk, n);
                skip -= n;
            }
            continue;
        }
        e->CopyBlockFrom(block);
        e->LoadBody(ar);
        m_elements.push_back(e.release());
    }
}

void CPlotElementList::Serialize(CArchive& ar) {
    m_busy = 1;
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(m_elements.size());
        for (CPlotElement* e : m_elements)
            e->Serialize(ar);
        m_busy = 0;
        return;
    }
    CPlotElementList loaded;
    try {
        loaded.LoadFrom(ar);
    } catch (...) {
        m_busy = 0;
        throw;
    }
    Clear();
    std::swap(m_elements, loaded.m_elements);
    m_busy = 0;
}

void CPlotElementList::WriteSettings(const CString& path, const CString& section) {
    ProfileWriteBatch batch;
    CIniWriter ini(path);
    WriteBaseKeys(ini, section);
    ini.WriteInt(section, "Number of elements", GetCount());
    for (int i = 0; i < GetCount(); ++i) {
        CString sub;
        sub.Format("%s.%i", section.GetString(), i);
        m_elements[static_cast<size_t>(i)]->WriteSettings(path, sub);
    }
}
