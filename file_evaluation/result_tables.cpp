/*
 * Each writer opens its table first and gives up with -1 if that fails, before any line is
 * written; otherwise it writes one header line and then rows built from the matrix columns. A null
 * matrix counts as zero columns, so the result is a table with only its header and the return
 * value is still 1. The two spectrum writers share one level filter, which the first uses to drop
 * rows and the second to put a placeholder in the cell.
 */
#include "file_evaluation/result_tables.h"

#include "common/table_file.h"

namespace {

bool IsLevelInRange(float level) {
    // Both bounds are exclusive and NaN fails either comparison, so -300.0 itself, infinities and
    // NaN are rejected.
    return level > -300.0f && level < 300.0f;
}

} // namespace

int writeTimeCurveCSV(CString path, CFloatMatrix* curve, CString columnName) {
    CTableFile f(path);
    if (!f.ok())
        return -1;
    f.header("Zeit [s];" + columnName);
    const int n = curve ? curve->GetColumns() : 0;
    for (int i = 0; i < n; ++i) {
        CString line;
        line.Format("%.4f;%.2f", curve->GetX(i), curve->Get(i, 0));
        f.row(line);
    }
    return 1;
}

int writeSpectrumCSV(CString path, CFloatMatrix* spectrum) {
    CTableFile f(path);
    if (!f.ok())
        return -1;
    f.header("Frequenz [Hz];Pegel [dB]");
    const int n = spectrum ? spectrum->GetColumns() : 0;
    for (int i = 0; i < n; ++i) {
        const float level = spectrum->Get(i, 0);
        if (!IsLevelInRange(level))
            continue;
        CString line;
        line.Format("%.2f;%.2f", spectrum->GetX(i), level);
        f.row(line);
    }
    return 1;
}

int writeMultiSpectrumCSV(CString path, CFloatMatrix** spectra, int count) {
    CTableFile f(path);
    if (!f.ok())
        return -1;
    CString header = "Frequenz [Hz]";
    for (int k = 1; k <= count; ++k) {
        CString cell;
        cell.Format(";Pegel  CH%i [dB]", k);
        header += cell;
    }
    f.header(header);
    // The lines come from the first spectrum that has any, so that a channel without data still gets
    // its column of "--".
    const CFloatMatrix* lead = nullptr;
    // The loop ends at the first spectrum with columns. A null array skips it, which leaves lead
    // null and the row count 0, so spectra is not indexed further down either.
    for (int k = 0; spectra && k < count && !lead; ++k)
        if (spectra[k] && spectra[k]->GetColumns() > 0)
            lead = spectra[k];
    const int n = lead ? lead->GetColumns() : 0;
    for (int i = 0; i < n; ++i) {
        CString line;
        line.Format("%.2f", lead->GetX(i));
        for (int k = 0; k < count; ++k) {
            // Levels are matched to the lead's frequency by column index, so the spectra must
            // share one frequency grid. With 3 columns in CH1 and 2 in CH2, the third row ends in
            // ";--".
            const CFloatMatrix* s = spectra[k];
            // A shorter or missing spectrum reads as out of range at this line.
            const bool has = s && i < s->GetColumns() && IsLevelInRange(s->Get(i, 0));
            CString cell;
            if (has)
                cell.Format(";%.2f", s->Get(i, 0));
            else
                cell = ";--";
            line += cell;
        }
        f.row(line);
    }
    return 1;
}
