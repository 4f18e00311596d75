// CSndView: the view's control thread — one job at a time (the autoscale after the next draw, the
// room-acoustics reports) on a worker at below-normal priority.
#include "platform/system/clock.h"
#include "platform/system/handle.h"
#include "platform/system/messages.h"
#include "platform/system/sync.h"
#include "platform/system/threads.h"
#include "view/answer_sent_messages.h"
#include "view/snd_view.h"
#include "view/view_room_neighbour.h"

namespace {

constexpr size_t kControlStack = 1000000;
constexpr int kDrawWaitSteps = 2000; // of 10 ms
constexpr UINT kAutoscaleCommand = 33044;

} // namespace

// The exchange of 0 for 1 in m_bControlRunning admits one job at a time: a further call returns
// false until the worker has put the flag back to 0. An earlier cancel is withdrawn only once the
// flag is won, so a refused call can't undo a stop in progress.
bool CSndView::StartControlThread(int job) {
    int idle = 0;
    if (!m_bControlRunning.compare_exchange_strong(idle, 1))
        return false;
    m_bControlCancel = 0;
    // The previous worker has given up the flag; closing its handle doesn't end a thread that is
    // still returning.
    if (m_hControlThread) {
        CloseHandle(m_hControlThread);
        m_hControlThread = nullptr;
    }
    HANDLE thread = CreateThread(nullptr, kControlStack, &CSndView::ThreadFuncSndViewControl, this,
                                 CREATE_SUSPENDED, nullptr);
    if (!thread) {
        m_bControlRunning = 0;
        return false;
    }
    SetThreadPriority(thread, THREAD_PRIORITY_BELOW_NORMAL);
    // Stored before the thread runs: it was created suspended.
    m_nControlJob = job;
    m_hControlTarget = GetSafeHwnd();
    m_hControlThread = thread;
    ResumeThread(thread);
    return true;
}

DWORD CSndView::ThreadFuncSndViewControl(LPVOID param) {
    auto* view = static_cast<CSndView*>(param);
    switch (view->m_nControlJob) {
    case CONTROL_JOB_AUTOSCALE: {
        view->m_bPlotDrawn = 0;
        // The flag is cleared first so that an earlier draw doesn't count; DrawPlotScreen sets it
        // again. After 2000 steps of 10 ms, about 20 s, the command is posted even without a draw.
        for (int step = 0; step < kDrawWaitSteps && !view->m_bPlotDrawn.load() && !view->IsControlCancelRequested();
             ++step)
            Sleep(10);
        // The autoscale runs on the user-interface thread, between two draws of the refresh timer.
        if (!view->IsControlCancelRequested() && view->m_hControlTarget)
            ::PostMessage(view->m_hControlTarget, WM_COMMAND, kAutoscaleCommand, 0);
        break;
    }
    case CONTROL_JOB_IR_REPORT:
    case CONTROL_JOB_REVERB_REPORT:
    case CONTROL_JOB_DECAY_REPORT:
        if (CViewRoomNeighbour* room = GetViewRoomNeighbour()) {
            if (view->m_nControlJob == CONTROL_JOB_IR_REPORT)
                room->RunImpulseResponseReport(view);
            else if (view->m_nControlJob == CONTROL_JOB_REVERB_REPORT)
                room->RunReverberationReport(view);
            else
                room->RunDecayCurveReport(view);
        }
        break;
    default:
        break;
    }
    // The last access to the view: from here on StartControlThread may admit the next job.
    view->m_bControlRunning = 0;
    return 0;
}

// The first wait lasts until the job has cleared its running flag, the second covers just the
// thread's return. Without a worker neither wait holds the caller up.
void CSndView::StopControlThread() {
    m_bControlCancel = 1;
    WaitAnsweringSentMessages([this] { return !m_bControlRunning.load(); });
    if (m_hControlThread) {
        WaitForSingleObject(m_hControlThread, INFINITE);
        CloseHandle(m_hControlThread);
        m_hControlThread = nullptr;
    }
}
