#pragma once
// The guide and wizard texts with small ids, put together from fixed fragments on every call.
// English, German and Italian; every other language gets the English text.
#include "platform/base/cstring.h"

bool IsComposedTextId(int id);
// The text of a composed id in the language (0..4); the empty text for any other id.
CString GetComposedText(int id, int language);
