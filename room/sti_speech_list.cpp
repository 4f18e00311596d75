#include "room/sti_speech_list.h"

#include "common/controls/speech_results_list_ctrl.h"

namespace {
// Child, visible, border, report view, editable labels, owner-drawn rows, texts from the owner.
constexpr DWORD kListStyle = 0x50801601;
} // namespace

std::unique_ptr<CSpeechResultsListCtrl> CreateSpeechList(CWnd& parent, int id, const RECT& rect, int columns,
                                                         int rows, CString* titles, CString* cells,
                                                         int stride, int firstWidth, int otherWidth) {
    auto list = std::make_unique<CSpeechResultsListCtrl>();
    list->m_nColumnCount = columns;
    list->m_nItemCount = rows;
    list->m_pColumnTitles = titles;
    for (int c = 0; c < columns && c < CEditListCtrl::MAX_TEXT_COLUMNS; ++c)
        list->m_pColumnTexts[c] = cells + static_cast<size_t>(c) * static_cast<size_t>(stride);
    if (!list->Create(kListStyle, rect, &parent, static_cast<UINT>(id)))
        return list;
    list->InitColumns();
    for (int c = 0; c < columns; ++c) {
        const int w = c == 0 ? firstWidth : otherWidth;
        if (w > 0)
            list->SetColumnWidth(c, w);
    }
    return list;
}
