#include "common/no_timer_message.h"

#include "platform/system/message_box.h"

void ShowNoTimerMessage(HWND owner) {
    ::MessageBox(owner, "Not enough timers available for this window.", "Rodav Odud ", MB_OK | MB_ICONEXCLAMATION);
}
