#include "view/assistant_progress.h"

CString CAssistantProgress::getCaption() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_title;
}

double CAssistantProgress::getProgress() const {
    return m_position.load() / 100.0;
}

void CAssistantProgress::SetTitle(const CString& title) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_title = title;
}

void CAssistantProgress::SetPosition(int position) {
    m_position = position < 0 ? 0 : position > 100 ? 100 : position;
}
