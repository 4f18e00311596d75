/*
 * Puts up a modal box; the caller waits until it is dismissed.
 */
#include "room/windows/no_impulse_response_message.h"

#include "platform/system/message_box.h"
#include "texts/lang_string.h"

void ShowNoImpulseResponseMessage() {
    AfxMessageBox(GetLangString(16));
}
