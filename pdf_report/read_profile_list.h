#pragma once
// Reading the report-data file through the private-profile functions.
#include "platform/base/cstring.h"
#include "platform/framework/arrays.h"

// The longest value taken from the file, in characters (the reader's buffer of 255 with its zero).
const int kProfileValueChars = 254;
// More list elements than this are not read (no report page holds them; a damaged count must not
// exhaust memory).
const int kProfileListMax = 10000;

// The value of the key, or the default when the key is missing; cut to kProfileValueChars characters.
CString ReadProfileString(const CString& path, const CString& section, const char* key, const CString& def);

// Empties the list, then reads the count key (key + ".Cnt", default 0) and, for a positive count, the
// element keys key + ".1" ... (default empty).
void ReadProfileList(const CString& path, const CString& section, const char* key, CStringArray& list);
