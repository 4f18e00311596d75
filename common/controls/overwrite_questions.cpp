#include "common/controls/overwrite_questions.h"

#include "platform/system/message_box.h"
#include "texts/lang_string.h"

namespace {

int AskYesNo(int textId) {
    CString text = GetLangString(textId);
    int answer = AfxMessageBox(text.GetString(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    return answer == IDNO ? 0 : 1;
}

} // namespace

int AskOverwriteMeasurement() {
    return AskYesNo(1000699);
}
int AskOverwriteFolder() {
    return AskYesNo(1000700);
}
