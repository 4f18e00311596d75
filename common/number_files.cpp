#include "common/number_files.h"

#include <cmath>
#include <cstdio>

#include "common/decimal_comma.h"
#include "platform/system/message_box.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "raw float files are little-endian");

namespace {

void CantWrite(const char* writer, const char* path) {
    CString text;
    text.Format("%s:Can't write to '%s'", writer, path ? path : "");
    AfxMessageBox(text, MB_OK);
}

FILE* OpenOrComplain(const char* writer, const char* path, const char* mode) {
    FILE* f = path ? fopen(path, mode) : nullptr;
    if (!f)
        CantWrite(writer, path);
    return f;
}

int DumpFloats(const char* writer, const char* path, const char* mode, const float* values, int count) {
    FILE* f = OpenOrComplain(writer, path, mode);
    if (!f)
        return 0;
    for (int i = 0; values && i < count; i++)
        fprintf(f, "%e\n", static_cast<double>(values[i]));
    fclose(f);
    return count;
}

int WriteRaw(const char* writer, const char* path, const char* mode, const void* values, int count) {
    FILE* f = OpenOrComplain(writer, path, mode);
    if (!f)
        return 0;
    if (values && count > 0)
        fwrite(values, 4, static_cast<size_t>(count), f);
    fclose(f);
    return count;
}

enum class XYFormat { Text, Csv, CsvBands };

int WriteXY(const char* writer, XYFormat format, const CString& path, int64_t count, const float* x,
            const float* y, double xStep, int yMode, double yFactor) {
    FILE* f = OpenOrComplain(writer, path, "w");
    if (!f)
        return -1;
    for (int64_t i = 0; y && i < count; i++) {
        double xv = x ? static_cast<double>(x[i]) : static_cast<double>(i) * xStep;
        double yv = y[i];
        if (yMode == 0)
            yv = std::log10(yv) * yFactor;
        else if (yMode == 1)
            yv = yv * 100.0;
        CString line;
        switch (format) {
        case XYFormat::Text:
            line.Format("%e \t%e\n", xv, yv);
            break;
        case XYFormat::Csv:
            line.Format("%e;%e\n", xv, yv);
            ApplyDecimalComma(line);
            break;
        case XYFormat::CsvBands:
            line.Format("%.1f;%.1f\n", xv, yv);
            ApplyDecimalComma(line);
            break;
        }
        fputs(line.GetString(), f);
    }
    fclose(f);
    return 1;
}

// A line buffer of 8192 characters: a longer line is read as several.
constexpr int kLineBuffer = 8192;

} // namespace

int DumpFloat(const char* path, const float* values, int count) {
    return DumpFloats("DumpFloat", path, "w", values, count);
}

int DumpFloatAppend(const char* path, const float* values, int count) {
    return DumpFloats("DumpFloatAppend", path, "a", values, count);
}

int DumpInt(const char* path, const int* values, int count) {
    FILE* f = OpenOrComplain("DumpInt", path, "w");
    if (!f)
        return 0;
    for (int i = 0; values && i < count; i++)
        fprintf(f, "%i\n", values[i]);
    fclose(f);
    return count;
}

int DumpFloatIf(int flag, const char* path, const float* values, int count) {
    if (flag)
        DumpFloat(path, values, count);
    return count;
}

int DumpIntIf(int flag, const char* path, const int* values, int count) {
    if (flag)
        DumpInt(path, values, count);
    return count;
}

int WriteFloat(const char* path, const void* values, int count) {
    return WriteRaw("WriteFloat", path, "wb", values, count);
}

int WriteFloatAppend(const char* path, const void* values, int count) {
    return WriteRaw("WriteFloatAppend", path, "ab", values, count);
}

int WriteFloatXYtxtFile(CString path, int64_t count, const float* x, const float* y, double xStep, int yMode,
                        double yFactor) {
    return WriteXY("WriteFloatXYtxtFile", XYFormat::Text, path, count, x, y, xStep, yMode, yFactor);
}

int WriteFloatXYCSVComma(CString path, int64_t count, const float* x, const float* y, double xStep, int yMode,
                         double yFactor) {
    return WriteXY("WriteFloatXYCSVComma", XYFormat::Csv, path, count, x, y, xStep, yMode, yFactor);
}

int WriteFloatXYCSVComma_RTA(CString path, int64_t count, const float* x, const float* y, double xStep,
                             int yMode, double yFactor) {
    return WriteXY("WriteFloatXYCSVComma_RTA", XYFormat::CsvBands, path, count, x, y, xStep, yMode, yFactor);
}

int ReadFloatColumn(CString path, float* values, int maximum) {
    FILE* f = fopen(path.GetString(), "r");
    if (!f)
        return -1;
    int n = 0;
    float v;
    // The maximum is checked before anything is stored: a maximum of 0 stores nothing.
    while (values && n < maximum && fscanf(f, "%f", &v) == 1)
        values[n++] = v;
    fclose(f);
    return n;
}

int CountFloatValuesInFile(CString path) {
    FILE* f = fopen(path.GetString(), "r");
    if (!f)
        return -1;
    int n = 0;
    float v;
    while (fscanf(f, "%f", &v) == 1)
        n++;
    fclose(f);
    return n;
}

int ReadFloatXY(CString path, float* x, float* y, int maximum) {
    FILE* f = fopen(path.GetString(), "r");
    if (!f)
        return -1;
    int n = 0;
    char line[kLineBuffer];
    while (x && y && n < maximum && fgets(line, sizeof line, f)) {
        float a, b;
        if (sscanf(line, "%f %f", &a, &b) == 2) {
            x[n] = a;
            y[n] = b;
            n++;
        }
    }
    fclose(f);
    return n;
}

int ReadFloatXYZ(CString path, float* x, float* y, float* z, int maximum) {
    FILE* f = fopen(path.GetString(), "r");
    if (!f)
        return -1;
    int n = 0;
    char line[kLineBuffer];
    while (x && y && z && n < maximum && fgets(line, sizeof line, f)) {
        float a, b, c;
        int found = sscanf(line, "%f %f %f", &a, &b, &c);
        if (found < 2)
            break;
        x[n] = a;
        y[n] = b;
        if (found == 3)
            z[n] = c;
        n++;
    }
    fclose(f);
    return n;
}
