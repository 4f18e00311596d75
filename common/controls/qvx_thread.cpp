#include "common/controls/qvx_thread.h"

#include "platform/system/clock.h"
#include "platform/system/handle.h"
#include "platform/system/messages.h"
#include "platform/system/sync.h"

CQVXthread::CQVXthread() = default;

CQVXthread::~CQVXthread() {
    closeThread();
    waitForWorkerEnd();
    destroyProgressDlg();
}

void CQVXthread::destroyProgressDlg() {
    if (!m_pProgressDlg)
        return;
    m_pProgressDlg->SetOwner(nullptr);
    m_pProgressDlg->SetCaptionLink(nullptr);
    delete m_pProgressDlg;
    m_pProgressDlg = nullptr;
}

void CQVXthread::waitForWorkerEnd() {
    if (!m_hWorker)
        return;
    WaitForSingleObject(m_hWorker, INFINITE);
    CloseHandle(m_hWorker);
    m_hWorker = nullptr;
}

int CQVXthread::startthread() {
    int state = m_state.load();
    if (state == STATE_RUNNING || state == STATE_STARTING)
        return 0;
    m_state = STATE_STARTING;
    if (!m_threadProc) {
        m_state = STATE_FAILED;
        return 0;
    }
    // The worker of an earlier run has reported; let its thread end before the next one starts.
    waitForWorkerEnd();
    if (m_showProgress) {
        destroyProgressDlg();
        m_pProgressDlg = new CProgressDlg(nullptr);
        m_pProgressDlg->Create(nullptr);
        m_pProgressDlg->SetOwner(this);
    }
    if (m_pProgressDlg)
        m_pProgressDlg->Show(&m_caption);
    m_stopRequest = 0;

    m_pThread = AfxBeginThread(m_threadProc, m_threadParam, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (!m_pThread || !DuplicateHandle(nullptr, m_pThread->m_hThread, nullptr, &m_hWorker, 0, FALSE, 0)) {
        // Nothing will ever leave the starting state: report the failure instead of waiting for it.
        if (m_pThread) {
            m_pThread->m_bAutoDelete = FALSE;
            delete m_pThread; // never resumed: its function does not run
            m_pThread = nullptr;
        }
        m_hWorker = nullptr;
        if (m_pProgressDlg) {
            m_pProgressDlg->SetOwner(nullptr);
            m_pProgressDlg->SetCaptionLink(nullptr);
            m_pProgressDlg->PostMessage(WM_CLOSE);
        }
        m_errorCode = -1;
        m_state = STATE_FAILED;
        return 0;
    }
    m_pThread->ResumeThread(); // m_pThread may be gone (auto-deleted) once the function returns

    while (m_state.load() == STATE_STARTING && !(m_progress.load() > 0.01))
        Sleep(20);
    return m_state.load() == STATE_FINISHED ? m_result.load() : 0;
}

int CQVXthread::runAndWait() {
    startthread();
    while (true) {
        int state = m_state.load();
        if (state == STATE_FINISHED || state == STATE_FAILED)
            break;
        Sleep(20);
    }
    return 0;
}

int CQVXthread::closeThread() {
    requestStop();
    for (int polls = 0; m_state.load() == STATE_RUNNING && polls < 250; ++polls)
        Sleep(20);
    return 0;
}

int CQVXthread::isRunning() {
    return m_state.load() == STATE_RUNNING ? 1 : 0;
}

int CQVXthread::setRunning() {
    m_state = STATE_RUNNING;
    return 0;
}

int CQVXthread::finish() {
    m_state = STATE_FINISHING;
    if (m_pProgressDlg) {
        m_pProgressDlg->SetOwner(nullptr);
        m_pProgressDlg->SetCaptionLink(nullptr);
        if (HWND h = m_pProgressDlg->GetSafeHwnd())
            ::PostMessage(h, WM_CLOSE, 0, 0);
    }
    if (m_pNotifyWnd && m_notifyMessage != 0)
        ::PostMessage(m_pNotifyWnd->GetSafeHwnd(), m_notifyMessage, reinterpret_cast<WPARAM>(m_threadParam),
                      m_notifyLParam);
    m_state = STATE_FINISHED;
    return 0;
}

int CQVXthread::setFailed(int code) {
    m_errorCode = code;
    m_state = STATE_FAILED;
    return 0;
}

int CQVXthread::requestStop() {
    m_stopRequest = 1;
    return 0;
}

void CQVXthread::setCaption(const CString& caption) {
    std::lock_guard<std::mutex> lock(m_captionLock);
    m_caption = caption;
}

CString CQVXthread::getCaption() const {
    std::lock_guard<std::mutex> lock(m_captionLock);
    return m_caption;
}
