#include "room/spectrum_paste.h"

#include <cmath>

#include "common/string_split.h"
#include "platform/base/c_locale.h"

double ReadPastedCell(CString cell) {
    cell.Replace(",", ".");
    cell.Replace("Hz", "");
    cell.Replace("HZ", "");
    cell.Replace("hz", "");
    return AtofC(cell);
}

SpectrumPasteResult ParseSpectrumPaste(const CString& text, int energyAverage, CDoubleArray& frequencies,
                                       CDoubleArray& values) {
    SpectrumPasteResult result;
    frequencies.RemoveAll();
    values.RemoveAll();
    CStringArray lines, cells;
    SplitString(text, "\n", lines);
    SplitString(lines[0], "\t", cells);
    result.columns = cells.GetSize();
    if (result.columns <= 1) {
        result.status = SpectrumPasteResult::OneColumn;
        return result;
    }
    for (int l = 0; l < lines.GetSize(); l++) {
        SplitString(lines[l], "\t", cells);
        if (cells.GetSize() <= 1)
            continue;
        if (cells.GetSize() != result.columns) {
            result.status = SpectrumPasteResult::BadLine;
            result.badLine = l + 1;
            result.lineText = lines[l];
            frequencies.RemoveAll();
            values.RemoveAll();
            return result;
        }
        double sum = 0;
        for (int c = 1; c < result.columns; c++) {
            double v = ReadPastedCell(cells[c]);
            sum += energyAverage == 1 ? std::pow(10.0, v / 10) : v;
        }
        sum /= result.columns - 1;
        frequencies.Add(ReadPastedCell(cells[0]));
        values.Add(energyAverage == 1 ? 10 * std::log10(sum) : sum);
    }
    return result;
}
