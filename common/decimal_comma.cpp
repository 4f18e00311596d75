#include "common/decimal_comma.h"

int g_bDecimalComma = 0;

void ApplyDecimalComma(CString& text) {
    if (g_bDecimalComma)
        text.Replace('.', ',');
}

void ApplyDecimalCommaSz(char* text) {
    if (!text || !g_bDecimalComma)
        return;
    for (char* p = text; *p; p++)
        if (*p == '.')
            *p = ',';
}
