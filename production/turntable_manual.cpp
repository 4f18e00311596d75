#include "production/turntable_manual.h"

#include "platform/base/cstring.h"
#include "platform/system/message_box.h"

void CTurntable_Manual::MoveTo(double angle) {
    CString text;
    text.Format("Please set the turntable to %.1fdegree", angle);
    // Asked from the measurement thread, which waits for the answer.
    MessageBox(nullptr, text, GetMessageBoxAppName(), MB_OK | MB_ICONINFORMATION);
}
