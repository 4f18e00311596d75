#pragma once
// Texts of the generator's setting dialogs from the text table: the title, controls by id, and the
// Cancel button's text 1000112.
#include <initializer_list>
#include <utility>

class CDialog;

void ApplyDialogTexts(CDialog& dlg, int titleId, std::initializer_list<std::pair<int, int>> controls);
