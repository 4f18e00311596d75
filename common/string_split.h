#pragma once
// Splitting a text at separator characters and a case-blind substring search over a text list.
#include "platform/framework/arrays.h"

// Index of the first element that contains text, both upper-cased; -1 when none does.
int FindSubstringNoCase(const CStringArray& list, CString text);
// Empties the list and fills it with the pieces of text between any of the separator characters;
// two separators in a row give an empty piece, and there is always at least one piece.
void SplitString(CString text, CString separators, CStringArray& list);
