#pragma once
// The decimal-comma option: set once from the user's locale, it turns the decimal point of finished
// number texts into a comma.
#include "platform/base/cstring.h"

// 1 when the user's locale writes numbers with a decimal comma; set once when the text table is
// created, 0 until then.
extern int g_bDecimalComma;

// Every "." of a finished number text becomes "," when g_bDecimalComma is set.
void ApplyDecimalComma(CString& text);
void ApplyDecimalCommaSz(char* text);
