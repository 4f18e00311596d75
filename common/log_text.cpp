#include "common/log_text.h"

void LogText(CString text) {
    (void)text;
}
