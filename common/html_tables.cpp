#include "common/html_tables.h"

#include <cmath>

const char* const kHtmlTableStart =
    "<TABLE border=\"1\" cellpadding=\"4\" bordercolordark=\"#666666\" bordercolorlight=\"#999999\">\n";

namespace {

const char kTableEnd[] = "</TABLE>\n";

void AppendValue(CString& out, const char* format, double value) {
    CString cell;
    cell.Format(format, value);
    out += cell;
}

void AppendText(CString& out, const char* format, const CString& text) {
    CString cell;
    cell.Format(format, text.GetString());
    out += cell;
}

// The element, or "" past the end of a shorter array.
CString At(const CStringArray& texts, int i) {
    return i < texts.GetSize() ? texts[i] : CString();
}

} // namespace

CString HtmlTable2Values(const float* a, const float* b, int count, CString header1, CString header2) {
    CString out = kHtmlTableStart;
    CString row;
    row.Format("<TR>\n <TD> %s </TD> <TD> %s </TD> \n </TR>\n", header1.GetString(), header2.GetString());
    out += row;
    for (int i = 0; i < count; i++) {
        out += "<TR>\n";
        AppendValue(out, "<TD> %.1f </TD>\n", a[i]);
        AppendValue(out, "<TD> %.2f </TD>\n", b[i]);
        out += "</TR>\n";
    }
    out += kTableEnd;
    return out;
}

CString HtmlTable4Values(const float* a, const float* b, const float* c, const float* d, int count,
                         CString header1, CString header2, CString header3, CString header4) {
    CString out = kHtmlTableStart;
    CString row;
    row.Format("<TR>\n <TD> %s </TD> <TD> %s </TD> <TD> %s </TD> <TD> %s </TD>\n </TR>\n",
               header1.GetString(), header2.GetString(), header3.GetString(), header4.GetString());
    out += row;
    for (int i = 0; i < count; i++) {
        out += "<TR>\n";
        AppendValue(out, "<TD> %.1f </TD>\n", a[i]);
        AppendValue(out, "<TD> %.2f </TD>\n", b[i]);
        AppendValue(out, "<TD> %.2f </TD>\n", c[i]);
        AppendValue(out, "<TD> %.2f </TD>\n", d[i]);
        out += "</TR>\n";
    }
    out += kTableEnd;
    return out;
}

CString HtmlTable5Values(const double* a, const double* b, const double* c, const double* d, const double* e,
                         int count, CString header1, CString header2, CString header3, CString header4,
                         CString header5) {
    CString out = kHtmlTableStart;
    CString row;
    row.Format("<TR>\n <TD> %s </TD> <TD> %s </TD> <TD> %s </TD> <TD> %s </TD> <TD> %s </TD> \n </TR>\n",
               header1.GetString(), header2.GetString(), header3.GetString(), header4.GetString(),
               header5.GetString());
    out += row;
    for (int i = 0; i < count; i++) {
        out += "<TR>\n";
        AppendValue(out, "<TD> %.1f </TD>\n", a[i]);
        AppendValue(out, "<TD> %.2f </TD>\n", b[i]);
        AppendValue(out, "<TD> %.2f </TD>\n", c[i]);
        AppendValue(out, "<TD> %.2f </TD>\n", d[i]);
        AppendValue(out, "<TD> %.2f </TD>\n", e[i]);
        out += "</TR>\n";
    }
    out += kTableEnd;
    return out;
}

CString HtmlTable2ValueRows(const float* a, const float* b, int count, CString label1, CString label2) {
    CString out = kHtmlTableStart;
    AppendText(out, "<TR>\n <TD> %s </TD>\n", label1);
    for (int i = 0; i < count; i++)
        AppendValue(out, "<TD> %.1f </TD>\n", a[i]);
    out += "</TR>\n";
    AppendText(out, "<TR>\n <TD> %s </TD>\n", label2);
    for (int i = 0; i < count; i++)
        AppendValue(out, "<TD> %.2f </TD>\n", b[i]);
    out += "</TR>\n";
    out += kTableEnd;
    return out;
}

CString HtmlTableWithLimitColours(double lower, double upper, const float* x, const float* y, const float* z,
                                  int count, CString label1, CString label2, CString label3, BOOL warning) {
    auto inside = [&](int i) { return x[i] >= lower && x[i] <= upper; };
    CString out = kHtmlTableStart;
    AppendText(out, "<TR>\n <TD> %s </TD> \n", label1);
    for (int i = 0; i < count; i++)
        if (inside(i))
            AppendValue(out, "<TD> %.0f </TD>\n", x[i]);
    out += "\n</TR>\n\n";
    AppendText(out, "<TR>\n <TD> %s </TD> \n", label2);
    for (int i = 0; i < count; i++)
        if (inside(i))
            AppendValue(out, "<TD> %.2f </TD>\n", y[i]);
    out += "\n</TR>\n\n";
    AppendText(out, "<TR>\n <TD> %s </TD> \n", label3);
    for (int i = 0; i < count; i++) {
        if (!inside(i))
            continue;
        const float v = z[i];
        const char* attribute = "";
        if (v > 80 || !(v >= 0))
            attribute = "bgcolor=\"#FFFF00\"";
        if (v > 160 || !(v >= 0))
            attribute = "bgcolor=\"#FF0000\"";
        if (warning)
            attribute = "bgcolor=\"#FF0000\"";
        CString cell;
        cell.Format("<TD %s > %.0f </TD>\n", attribute, static_cast<double>(v));
        out += cell;
    }
    out += "\n</TR>\n\n";
    out += kTableEnd;
    return out;
}

CString HtmlTable2Texts(const CStringArray& a, const CStringArray& b, CString header1, CString header2) {
    CString out = kHtmlTableStart;
    if (!header1.IsEmpty() && !header2.IsEmpty()) {
        CString row;
        row.Format("<TR>\n <TD> %s </TD> <TD> %s </TD> \n </TR>\n", header1.GetString(), header2.GetString());
        out += row;
    }
    for (int i = 0; i < a.GetSize(); i++) {
        out += "<TR>\n";
        AppendText(out, "<TD> %s </TD>\n", a[i]);
        AppendText(out, "<TD> %s </TD>\n", At(b, i));
        out += "</TR>\n";
    }
    out += kTableEnd;
    return out;
}

CString HtmlTable3Texts(const CStringArray& a, const CStringArray& b, const CStringArray& c, CString header1,
                        CString header2, CString header3) {
    CString out = kHtmlTableStart;
    if (!header1.IsEmpty() && !header2.IsEmpty()) {
        CString row;
        row.Format("<TR>\n <TD> %s </TD> <TD> %s </TD> <TD> %s </TD> \n </TR>\n", header1.GetString(),
                   header2.GetString(), header3.GetString());
        out += row;
    }
    for (int i = 0; i < a.GetSize(); i++) {
        out += "<TR>\n";
        AppendText(out, "<TD> %s </TD>\n", a[i]);
        AppendText(out, "<TD> %s </TD>\n", At(b, i));
        AppendText(out, "<TD> %s </TD>\n", At(c, i));
        out += "</TR>\n";
    }
    out += kTableEnd;
    return out;
}

CString HtmlTable4Texts(const CStringArray& a, const CStringArray& b, const CStringArray& c,
                        const CStringArray& d, CString header1, CString header2, CString header3,
                        CString header4) {
    CString out = kHtmlTableStart;
    out += "<TR>\n";
    AppendText(out, "<TD> %s </TD>\n", header1);
    AppendText(out, "<TD> %s </TD>\n", header2);
    AppendText(out, "<TD> %s </TD>\n", header3);
    AppendText(out, "<TD> %s </TD>\n", header4);
    out += "</TR>\n";
    for (int i = 0; i < a.GetSize(); i++) {
        out += "<TR>\n";
        AppendText(out, "<TD> %s </TD>\n", a[i]);
        AppendText(out, "<TD> %s </TD>\n", At(b, i));
        AppendText(out, "<TD> %s </TD>\n", At(c, i));
        AppendText(out, "<TD> %s </TD>\n", At(d, i));
        out += "</TR>\n";
    }
    out += kTableEnd;
    return out;
}

CString HTML_Table(const CStringArray* lines, int lineCount) {
    CString out = kHtmlTableStart;
    if (lines && lineCount > 0) {
        const int cells = lines[0].GetSize();
        for (int l = 0; l < lineCount; l++) {
            out += "<TR>\n";
            for (int j = 0; j < cells; j++)
                AppendText(out, "<TD> %s </TD>\n", At(lines[l], j));
            out += "</TR>\n";
        }
    }
    out += kTableEnd;
    return out;
}
