// Writes Leafrend's example report into a folder: the report data "report.data", the chart
// "reverb.png" and the logo "logo.jpg".   Usage: leafrend_example [folder]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/graphics/gdi_api.h"
#include "platform/graphics/image_file.h"
#include "room_projects/report_data.h"

namespace {

// Third-octave bands 50 Hz to 5 kHz and the reverberation times T20 of the example room.
const double kBands[] = {50,  63,  80,   100,  125,  160,  200,  250,  315,  400, 500,
                         630, 800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000};
const double kT20[] = {0.92, 0.88, 0.83, 0.79, 0.74, 0.70, 0.67, 0.65, 0.63, 0.62, 0.61,
                       0.61, 0.60, 0.61, 0.60, 0.59, 0.58, 0.56, 0.54, 0.51, 0.48};
const int kBandCount = sizeof kBands / sizeof kBands[0];
// Target reverberation time of a classroom of 215 m³ (0.32 lg V - 0.17) and the tolerance band
// around it (upper and lower factors at 63 Hz, 125 Hz, 250 Hz to 2 kHz, 4 kHz and 8 kHz).
const double kTarget = 0.58;
const double kTolF[] = {63, 125, 250, 2000, 4000, 8000};
const double kTolHigh[] = {1.7, 1.45, 1.2, 1.2, 1.2, 1.2};
const double kTolLow[] = {0.5, 0.65, 0.8, 0.8, 0.65, 0.5};

const int kPlotW = 640, kPlotH = 400;
const double kLeft = 70, kRight = 20, kTop = 40, kBottom = 55;
const double kFMin = 40, kFMax = 6300, kTMax = 1.2;

double XOf(double f) {
    return kLeft + (kPlotW - kLeft - kRight) * std::log(f / kFMin) / std::log(kFMax / kFMin);
}
double YOf(double t) {
    return kPlotH - kBottom - (kPlotH - kTop - kBottom) * t / kTMax;
}

int Round(double v) {
    return static_cast<int>(std::lround(v));
}

COLORREF Colour(double r, double g, double b) {
    return RGB(Round(r * 255), Round(g * 255), Round(b * 255));
}

// A picture drawn in memory through the layer's GDI, saved as PNG or JPEG.
class CPicture {
public:
    CPicture(int width, int height) : m_width(width), m_height(height) {
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateCompatibleBitmap(nullptr, width, height);
        m_oldBitmap = SelectObject(m_dc, m_bitmap);
        SetBkMode(m_dc, TRANSPARENT);
        Fill(0, 0, width, height, RGB(255, 255, 255));
    }
    ~CPicture() {
        Select(GetStockObject(BLACK_PEN), false, GetStockObject(WHITE_BRUSH), false);
        SelectObject(m_dc, m_oldBitmap);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    CPicture(const CPicture&) = delete;
    CPicture& operator=(const CPicture&) = delete;

    void Fill(int left, int top, int right, int bottom, COLORREF colour) {
        Select(GetStockObject(NULL_PEN), false, CreateSolidBrush(colour), true);
        Rectangle(m_dc, left, top, right + 1, bottom + 1);
    }
    void Pen(int width, COLORREF colour) {
        Select(CreatePen(PS_SOLID, width, colour), true, GetStockObject(NULL_BRUSH), false);
    }
    void Line(double x0, double y0, double x1, double y1) {
        MoveToEx(m_dc, Round(x0), Round(y0), nullptr);
        LineTo(m_dc, Round(x1), Round(y1));
    }
    void Polyline(const std::vector<POINT>& points) {
        ::Polyline(m_dc, points.data(), static_cast<int>(points.size()));
    }
    void Area(const std::vector<POINT>& points, COLORREF colour) {
        Select(GetStockObject(NULL_PEN), false, CreateSolidBrush(colour), true);
        Polygon(m_dc, points.data(), static_cast<int>(points.size()));
    }
    void Dot(double x, double y, double radius, COLORREF colour) {
        Select(GetStockObject(NULL_PEN), false, CreateSolidBrush(colour), true);
        Ellipse(m_dc, Round(x - radius), Round(y - radius), Round(x + radius), Round(y + radius));
    }
    void Frame(double left, double top, double right, double bottom) {
        Rectangle(m_dc, Round(left), Round(top), Round(right) + 1, Round(bottom) + 1);
    }
    // An arc of the circle around (x, y) from the start angle to the end angle (radians, clockwise on
    // the screen as the y axis points down).
    void ArcOf(double x, double y, double radius, double start, double end) {
        SetArcDirection(m_dc, AD_CLOCKWISE);
        Arc(m_dc, Round(x - radius), Round(y - radius), Round(x + radius), Round(y + radius),
            Round(x + radius * std::cos(start)), Round(y + radius * std::sin(start)),
            Round(x + radius * std::cos(end)), Round(y + radius * std::sin(end)));
    }
    // Text on its base line at (x, y); align 0 left, 1 centre, 2 right; angle in tenths of a degree.
    void Text(double x, double y, const char* text, int size, int align, COLORREF colour, bool bold = false,
              int angle = 0) {
        HFONT font = CreateFont(-size, 0, angle, angle, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                                DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, "Liberation Sans");
        HGDIOBJ old = SelectObject(m_dc, font);
        SetTextColor(m_dc, colour);
        SetTextAlign(m_dc, TA_BASELINE | (align == 1 ? TA_CENTER : align == 2 ? TA_RIGHT : TA_LEFT));
        TextOut(m_dc, Round(x), Round(y), text, static_cast<int>(std::strlen(text)));
        SelectObject(m_dc, old);
        DeleteObject(font);
    }
    bool Save(const std::string& path, int type) const {
        return SaveBitmapToFile(m_bitmap, path.c_str(), type, 90) != FALSE;
    }

private:
    // Puts the pen and brush in place, deleting those it made before.
    void Select(HGDIOBJ pen, bool ownPen, HGDIOBJ brush, bool ownBrush) {
        HGDIOBJ oldPen = SelectObject(m_dc, pen);
        HGDIOBJ oldBrush = SelectObject(m_dc, brush);
        if (m_ownPen)
            DeleteObject(oldPen);
        if (m_ownBrush)
            DeleteObject(oldBrush);
        m_ownPen = ownPen;
        m_ownBrush = ownBrush;
    }

    int m_width, m_height;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    bool m_ownPen = false;
    bool m_ownBrush = false;
};

POINT At(double x, double y) {
    return POINT{Round(x), Round(y)};
}

bool WritePlot(const std::string& path) {
    CPicture p(kPlotW, kPlotH);
    const COLORREF band = Colour(0.86, 0.92, 0.86), curve = Colour(0.1, 0.25, 0.7), black = RGB(0, 0, 0);

    // Tolerance band
    std::vector<POINT> area;
    const int n = sizeof kTolF / sizeof kTolF[0];
    for (int i = 0; i < n; ++i)
        area.push_back(At(XOf(std::min(std::max(kTolF[i], kFMin), kFMax)), YOf(kTarget * kTolHigh[i])));
    for (int i = n - 1; i >= 0; --i)
        area.push_back(At(XOf(std::min(std::max(kTolF[i], kFMin), kFMax)), YOf(kTarget * kTolLow[i])));
    p.Area(area, band);

    // Grid and axes
    p.Pen(1, Colour(0.8, 0.8, 0.8));
    for (double t = 0; t <= kTMax + 1e-9; t += 0.2)
        p.Line(kLeft, YOf(t), kPlotW - kRight, YOf(t));
    const double ticks[] = {63, 125, 250, 500, 1000, 2000, 4000};
    const char* tickText[] = {"63", "125", "250", "500", "1k", "2k", "4k"};
    for (double f : ticks)
        p.Line(std::floor(XOf(f)), kTop, std::floor(XOf(f)), kPlotH - kBottom);
    p.Pen(1, black);
    p.Frame(kLeft, kTop, kPlotW - kRight, kPlotH - kBottom);
    for (int i = 0; i < 7; ++i)
        p.Text(XOf(ticks[i]), kPlotH - kBottom + 18, tickText[i], 13, 1, black);
    for (double t = 0; t <= kTMax + 1e-9; t += 0.2) {
        char buf[16];
        snprintf(buf, sizeof buf, "%.1f", t);
        p.Text(kLeft - 6, YOf(t) + 4, buf, 13, 2, black);
    }
    p.Text((kLeft + kPlotW - kRight) / 2, kPlotH - 12, "Frequenz [Hz]", 14, 1, black);
    p.Text(22, (kTop + kPlotH - kBottom) / 2, "Nachhallzeit T20 [s]", 14, 1, black, false, 900);

    // Measured curve
    std::vector<POINT> line;
    for (int i = 0; i < kBandCount; ++i)
        line.push_back(At(XOf(kBands[i]), YOf(kT20[i])));
    p.Pen(3, curve);
    p.Polyline(line);
    for (int i = 0; i < kBandCount; ++i)
        p.Dot(XOf(kBands[i]), YOf(kT20[i]), 3.5, curve);

    // Legend
    p.Pen(3, curve);
    p.Line(kLeft + 12, 22, kLeft + 40, 22);
    p.Text(kLeft + 46, 27, "T20 gemessen", 13, 0, black);
    p.Fill(Round(kLeft + 190), 15, Round(kLeft + 218), 29, band);
    p.Text(kLeft + 224, 27, "Toleranzbereich für T = 0,58 s", 13, 0, black);
    return p.Save(path, IMAGE_FORMAT_PNG);
}

bool WriteLogo(const std::string& path) {
    CPicture p(300, 100);
    const COLORREF blue = Colour(0.1, 0.25, 0.7);
    p.Dot(50, 50, 40, blue);
    p.Pen(5, RGB(255, 255, 255));
    for (int r = 12; r <= 32; r += 10) // sound waves leaving a source
        p.ArcOf(36, 50, r, -M_PI / 4, M_PI / 4);
    p.Text(102, 58, "QUORVEX", 38, 0, blue, true);
    p.Text(104, 84, "Akustik-Messtechnik", 20, 0, blue);
    return p.Save(path, IMAGE_FORMAT_JPG);
}

void FillReport(CReportData& r) {
    r.m_outputFile = "Nachhallzeit_Seminarraum_1.14.pdf";
    r.m_title = "Messbericht der Nachhallzeit gemäß DIN3382";
    r.m_titleDescription = "Angaben zum Raum und zur Messdurchführung";
    r.m_titleTablePicture = "Nachhallzeit in 1/3-Oktavbändern";
    r.m_plotFile = "reverb.png";
    r.m_logoFile = "logo.jpg";
    r.m_date = "14.03.2025";
    r.m_responsibleCompany = "Ingenieurbüro für Bauakustik Weiß, Lindenstraße 12, 12345 Musterstadt";
    static const char* const rows[][2] = {
        {"Auftraggeber", "Stadtverwaltung Musterstadt, Schulamt"},
        {"Raum", "Seminarraum 1.14, Grundschule Am Lindenhof"},
        {"Raumvolumen", "215 m³ (8,6 m × 8,3 m × 3,0 m)"},
        {"Wände und Decke", "Putz auf Mauerwerk, abgehängte Akustikdecke aus Mineralfaserplatten, "
                            "Fensterfront mit Isolierverglasung über die ganze Länge der Außenwand"},
        {"Möblierung", "30 Tische und Stühle, zwei Regale, Tafel"},
        {"Besetzungszustand", "unbesetzt"},
        {"Temperatur und Luftfeuchte", "21 °C, 45 % r. F."},
        {"Anregungssignal", "Sinus-Sweep von 20 Hz bis 20 kHz, 10 s, Abtastintervall 20,8 µs"},
        {"Messpositionen", "2 Lautsprecherpositionen × 3 Mikrofonpositionen\nHöhe der Mikrofone 1,2 m"},
        {"Messgeräte", "Messmikrofon Klasse 1 (Größe ½\"), Dodekaeder-Lautsprecher, Audio-Interface"},
    };
    for (const auto& row : rows) {
        r.m_description.Add(row[0]);
        r.m_lines.Add(row[1]);
    }
    r.m_resultBox =
        "Mittlere Nachhallzeit T20 (500 Hz bis 1 kHz): 0,61 s\n"
        "Sollwert nach DIN 18041 (Nutzungsart A3): 0,58 s – die Nachhallzeit liegt im Toleranzbereich.";
    r.m_col1.m_title = "Frequenz";
    r.m_col1.m_title1 = "[Hz]";
    r.m_col2.m_title = "T20";
    r.m_col2.m_title1 = "[s]";
    for (int i = 0; i < kBandCount; ++i) {
        CString f, t;
        f.Format("%.0f", kBands[i]);
        t.Format("%.2f", kT20[i]);
        t.Replace('.', ','); // the report's decimal comma
        r.m_col1.m_data.Add(f);
        r.m_col2.m_data.Add(t);
    }
}

} // namespace

int main(int argc, char** argv) {
    std::string folder = argc > 1 ? argv[1] : ".";
    if (!WritePlot(folder + "/reverb.png") || !WriteLogo(folder + "/logo.jpg")) {
        fprintf(stderr, "leafrend_example: cannot write the pictures into '%s'\n", folder.c_str());
        return 1;
    }
    std::string data = folder + "/report.data";
    remove(data.c_str()); // the writer replaces keys in place; start from an empty file
    CReportData report;
    FillReport(report);
    report.Write(data.c_str(), "");
    FILE* f = fopen(data.c_str(), "r");
    if (!f) {
        fprintf(stderr, "leafrend_example: cannot write '%s'\n", data.c_str());
        return 1;
    }
    fclose(f);
    printf("%s\n", data.c_str());
    return 0;
}
