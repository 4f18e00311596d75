#pragma once
// Reading a pasted band table: lines split at "\n", cells at "\t"; the first cell of a line is the
// frequency, the other cells are averaged (energetically or arithmetically) into one value.
#include "common/double_array.h"
#include "platform/base/cstring.h"

struct SpectrumPasteResult {
    enum Status { Ok, OneColumn, BadLine };
    Status status = Ok;
    int columns = 0;  // cells of the first line
    int badLine = 0;  // 1-based number of the line whose cell count differs
    CString lineText; // that line
};

// "," becomes ".", "Hz", "HZ" and "hz" are removed, and the leading number is read (0 when there is none).
double ReadPastedCell(CString cell);
// Fills frequencies and values with one pair per line of more than one cell; on an error nothing is kept.
SpectrumPasteResult ParseSpectrumPaste(const CString& text, int energyAverage, CDoubleArray& frequencies,
                                       CDoubleArray& values);
