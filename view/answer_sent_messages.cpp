#include "view/answer_sent_messages.h"

#include "platform/system/messages.h"
#include "platform/system/clock.h"

void WaitAnsweringSentMessages(const std::function<bool()>& done, unsigned stepMs) {
    while (!done()) {
        MSG m;
        PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
        Sleep(stepMs);
    }
}
