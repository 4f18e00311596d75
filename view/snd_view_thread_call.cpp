// CSndView: work a worker thread hands to the view's thread (see RC_runOnViewThread).
#include "view/snd_view.h"

int CSndView::RC_runOnViewThread(const std::function<void()>& work) {
    if (!work || RC_closing())
        return 0;
    if (!GetSafeHwnd()) {
        work();
        return 1;
    }
    // A send to a window of this thread calls its procedure at once.
    return static_cast<int>(SendMessage(kMsgRunOnViewThread, reinterpret_cast<WPARAM>(&work), 0));
}

LRESULT CSndView::OnRunOnViewThreadMessage(WPARAM wParam, LPARAM) {
    const auto* work = reinterpret_cast<const std::function<void()>*>(wParam);
    if (!work)
        return 0;
    (*work)();
    return 1;
}
