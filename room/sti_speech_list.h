#pragma once
// The speech-intelligibility tables of the STI dialogs: a list of text cells held by the dialog, column
// by column (columns of rows strings, one after another), editable in place.
#include <memory>

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"

class CSpeechResultsListCtrl;
class CWnd;

// Column widths: firstWidth and otherWidth pixels (-1 keeps the list's own).
std::unique_ptr<CSpeechResultsListCtrl> CreateSpeechList(CWnd& parent, int id, const RECT& rect, int columns,
                                                         int rows, CString* titles, CString* cells,
                                                         int stride, int firstWidth, int otherWidth);
