#pragma once
// The texts of the element records: int32 length, then the bytes without terminator. A length below
// 0 or beyond the bytes left is refused with the archive exception before the text is made.
#include "platform/base/cstring.h"

class CArchive;

void WriteElementText(CArchive& ar, const CString& s);
CString ReadElementText(CArchive& ar);
