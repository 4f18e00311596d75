// Writes Leafrend's example report into a folder: the report data "report.data", the chart
// "reverb.png" and the logo "logo.jpg".   Usage: leafrend_example [folder]
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h> // needs size_t and FILE first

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

void Text(cairo_t* cr, double x, double y, const char* s, double size, double align) {
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s, &e);
    cairo_move_to(cr, x - align * e.x_advance, y);
    cairo_show_text(cr, s);
}

bool WritePlot(const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPlotW, kPlotH);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);

    // Tolerance band
    cairo_set_source_rgb(cr, 0.86, 0.92, 0.86);
    int n = sizeof kTolF / sizeof kTolF[0];
    for (int i = 0; i < n; ++i)
        cairo_line_to(cr, XOf(std::min(std::max(kTolF[i], kFMin), kFMax)), YOf(kTarget * kTolHigh[i]));
    for (int i = n - 1; i >= 0; --i)
        cairo_line_to(cr, XOf(std::min(std::max(kTolF[i], kFMin), kFMax)), YOf(kTarget * kTolLow[i]));
    cairo_close_path(cr);
    cairo_fill(cr);

    // Grid and axes
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
    for (double t = 0; t <= kTMax + 1e-9; t += 0.2) {
        cairo_move_to(cr, kLeft, YOf(t) + 0.5);
        cairo_line_to(cr, kPlotW - kRight, YOf(t) + 0.5);
    }
    const double ticks[] = {63, 125, 250, 500, 1000, 2000, 4000};
    const char* tickText[] = {"63", "125", "250", "500", "1k", "2k", "4k"};
    for (double f : ticks) {
        cairo_move_to(cr, std::floor(XOf(f)) + 0.5, kTop);
        cairo_line_to(cr, std::floor(XOf(f)) + 0.5, kPlotH - kBottom);
    }
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, kLeft + 0.5, kTop + 0.5, kPlotW - kLeft - kRight, kPlotH - kTop - kBottom);
    cairo_stroke(cr);
    for (int i = 0; i < 7; ++i)
        Text(cr, XOf(ticks[i]), kPlotH - kBottom + 18, tickText[i], 13, 0.5);
    for (double t = 0; t <= kTMax + 1e-9; t += 0.2) {
        char buf[16];
        snprintf(buf, sizeof buf, "%.1f", t);
        Text(cr, kLeft - 6, YOf(t) + 4, buf, 13, 1);
    }
    Text(cr, (kLeft + kPlotW - kRight) / 2, kPlotH - 12, "Frequenz [Hz]", 14, 0.5);
    cairo_save(cr);
    cairo_translate(cr, 22, (kTop + kPlotH - kBottom) / 2);
    cairo_rotate(cr, -M_PI / 2);
    Text(cr, 0, 0, "Nachhallzeit T20 [s]", 14, 0.5);
    cairo_restore(cr);

    // Measured curve
    cairo_set_source_rgb(cr, 0.1, 0.25, 0.7);
    cairo_set_line_width(cr, 2.5);
    cairo_new_path(cr);
    for (int i = 0; i < kBandCount; ++i)
        cairo_line_to(cr, XOf(kBands[i]), YOf(kT20[i]));
    cairo_stroke(cr);
    for (int i = 0; i < kBandCount; ++i) {
        cairo_arc(cr, XOf(kBands[i]), YOf(kT20[i]), 3.5, 0, 2 * M_PI);
        cairo_fill(cr);
    }

    // Legend
    cairo_set_source_rgb(cr, 0.1, 0.25, 0.7);
    cairo_new_path(cr);
    cairo_move_to(cr, kLeft + 12, 22);
    cairo_line_to(cr, kLeft + 40, 22);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    Text(cr, kLeft + 46, 27, "T20 gemessen", 13, 0);
    cairo_set_source_rgb(cr, 0.86, 0.92, 0.86);
    cairo_rectangle(cr, kLeft + 190, 15, 28, 14);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    Text(cr, kLeft + 224, 27, "Toleranzbereich für T = 0,58 s", 13, 0);

    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

bool WriteLogo(const std::string& path) {
    const int w = 300, h = 100;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.1, 0.25, 0.7);
    cairo_arc(cr, 50, 50, 40, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 5);
    for (int r = 12; r <= 32; r += 10) { // sound waves leaving a source
        cairo_new_path(cr);
        cairo_arc(cr, 36, 50, r, -M_PI / 4, M_PI / 4);
        cairo_stroke(cr);
    }
    cairo_set_source_rgb(cr, 0.1, 0.25, 0.7);
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    Text(cr, 102, 58, "QUORVEX", 38, 0);
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    Text(cr, 104, 84, "Akustik-Messtechnik", 20, 0);
    cairo_destroy(cr);
    cairo_surface_flush(s);

    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        cairo_surface_destroy(s);
        return false;
    }
    jpeg_compress_struct jc;
    jpeg_error_mgr jerr;
    jc.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&jc);
    jpeg_stdio_dest(&jc, f);
    jc.image_width = w;
    jc.image_height = h;
    jc.input_components = 3;
    jc.in_color_space = JCS_RGB;
    jpeg_set_defaults(&jc);
    jpeg_set_quality(&jc, 90, TRUE);
    jpeg_start_compress(&jc, TRUE);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    std::vector<unsigned char> row(3 * w);
    while (jc.next_scanline < jc.image_height) {
        const uint32_t* px = reinterpret_cast<const uint32_t*>(data + jc.next_scanline * stride);
        for (int x = 0; x < w; ++x) {
            row[3 * x] = (px[x] >> 16) & 0xFF;
            row[3 * x + 1] = (px[x] >> 8) & 0xFF;
            row[3 * x + 2] = px[x] & 0xFF;
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&jc, &r, 1);
    }
    jpeg_finish_compress(&jc);
    jpeg_destroy_compress(&jc);
    bool ok = fclose(f) == 0;
    cairo_surface_destroy(s);
    return ok;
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
    cairo_debug_reset_static_data(); // leave nothing for the leak checker
    FcFini();
    return 0;
}
