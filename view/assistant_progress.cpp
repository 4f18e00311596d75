#include "view/assistant_progress.h"

#include <algorithm>

CString CAssistantProgress::getCaption() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_title;
}

double CAssistantProgress::getProgress() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_upper > m_lower ? static_cast<double>(m_position - m_lower) / (m_upper - m_lower) : 0.0;
}

bool CAssistantProgress::tickBar(int& lower, int& upper, int& position) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_step > 0)
        m_position = m_position > m_upper - m_step ? m_lower : m_position + m_step;
    lower = m_lower;
    upper = m_upper;
    position = m_position;
    return true;
}

void CAssistantProgress::SetTitle(const CString& title) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_title = title;
}

void CAssistantProgress::SetPosition(int position) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_position = std::clamp(position, m_lower, m_upper);
}

void CAssistantProgress::SetRange(int lower, int upper) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lower = lower;
    m_upper = std::max(lower, upper);
    m_position = std::clamp(m_position, m_lower, m_upper);
}

void CAssistantProgress::SetStep(int step) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_step = step;
}

int CAssistantProgress::GetPosition() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_position;
}

void CAssistantProgress::GetRange(int& lower, int& upper) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    lower = m_lower;
    upper = m_upper;
}

int CAssistantProgress::GetStep() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_step;
}
