#pragma once
// Text that comes from outside (file names, names the user typed) made safe to put into a page or an
// attribute value: & < > " and ' become entities.
#include "platform/base/cstring.h"

CString HtmlEscape(const CString& text);
