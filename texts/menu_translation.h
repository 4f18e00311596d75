#pragma once
// Run-time translation of an English menu into another language through the text table.
#include "platform/base/cstring.h"

class CMenu;

// Replaces every caption of the menu and its sub-menus that is an English text of the table by the
// text of the same id in the language. Answers the number of captions the table does not know.
int TranslateMenu(CMenu* pMenu, int language);
// The caption as the table holds it: no "&" marks, no "Ctrl+" key, no trailing tabs or blanks.
CString StripMenuText(CString text);
