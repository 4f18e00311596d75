/*
 * Hands the progress caption between threads as whole copies made under one lock.
 */
#include "production/windows/sweep_progress.h"

CString CSweepProgress::getCaption() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_caption;
}

void CSweepProgress::SetCaption(const CString& caption) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_caption = caption;
}
