#pragma once
// A list of texts in a file: a line with the count, then one text per line.
#include "platform/framework/arrays.h"

// 0, or -1 after the message "SaveStringArray:Can't write to '<path>'" when the file cannot be opened.
int SaveStringArray(CString path, const CStringArray& list);
// Fills the list with the texts of the file, at most as many as its count line announces (a file that
// ends early gives a shorter list). 0; -1 with an empty list when the file cannot be opened or its
// first line holds no count.
int LoadStringArray(CString path, CStringArray& list);
// The text before its first line feed, and of that the part before its first carriage return.
CString StripLineEnd(CString text);
