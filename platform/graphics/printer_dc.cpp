#include "platform/graphics/printer_dc.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include "platform/graphics/gdi_api.h"
#include "platform/graphics/gdi_internal.h"
#include "platform/graphics/surface_dc.h"
#include "platform/graphics/text_layout.h"

namespace {

constexpr double kA4WidthInches = 210.0 / 25.4;
constexpr double kA4HeightInches = 297.0 / 25.4;

} // namespace

GdiPrintJob::~GdiPrintJob() {
    if (page)
        DeleteObject(page);
}

HDC CreatePrinterDC(LPCSTR pdfPath, int printerKind, int dpi) {
    if (!pdfPath || dpi < 36 || dpi > 600)
        return nullptr;
    const int w = static_cast<int>(kA4WidthInches * dpi + 0.5);
    const int h = static_cast<int>(kA4HeightInches * dpi + 0.5);
    HBITMAP page = CreateBitmap(w, h, 1, 32, nullptr);
    if (!page)
        return nullptr;
    HDC dc = CreateSurfaceDC(page);
    if (!dc) {
        DeleteObject(page);
        return nullptr;
    }
    auto job = std::make_shared<GdiPrintJob>();
    job->path = pdfPath;
    job->kind = printerKind == PRINTER_KIND_MONOCHROME ? PRINTER_KIND_MONOCHROME : PRINTER_KIND_COLOR;
    job->dpi = dpi;
    job->page = page;
    dc->print = job;
    PatBlt(dc, 0, 0, w, h, WHITENESS);
    return dc;
}

BOOL IsPrinterDC(HDC dc) {
    return dc && dc->print ? TRUE : FALSE;
}

BOOL EndPrinterPage(HDC dc) {
    if (!dc || !dc->print)
        return FALSE;
    GdiPrintJob& job = *dc->print;
    GdiSurface* s = dc->Surface();
    if (!s || s->bpp != 32 || s->bottomUp)
        return FALSE;
    const double scale = 72.0 / job.dpi;
    cairo_surface_t* pdf = cairo_pdf_surface_create(job.path.c_str(), s->width * scale, s->height * scale);
    if (cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(pdf);
        return FALSE;
    }
    cairo_t* cr = cairo_create(pdf);
    cairo_scale(cr, scale, scale);
    // The raster's words are 0x00RRGGBB, which is Cairo's RGB24 layout.
    cairo_surface_t* picture =
        cairo_image_surface_create_for_data(s->Row(0), CAIRO_FORMAT_RGB24, s->width, s->height, s->stride);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_surface_destroy(picture);
    gdi_text::DrawPrintTexts(cr, job);
    cairo_show_page(cr);
    cairo_destroy(cr);
    cairo_surface_finish(pdf);
    const bool ok = cairo_surface_status(pdf) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(pdf);
    return ok ? TRUE : FALSE;
}
