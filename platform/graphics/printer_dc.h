#pragma once
// Printer device contexts. A printer DC draws one page into a raster of the page's pixels (A4 portrait
// at the printer's resolution); ending the page writes it as a one-page PDF file, the raster as the
// page's picture with the page's text runs on it as real text. GetDeviceCaps answers HORZRES/VERTRES
// with the page's pixels, LOGPIXELSX/Y with the resolution and NUMCOLORS by the printer kind.
#include "platform/graphics/gdi_types.h"

enum { PRINTER_KIND_COLOR = 0, PRINTER_KIND_MONOCHROME = 1 };

// A DC for one page that EndPrinterPage writes to the PDF file; null for a resolution outside 36 .. 600.
HDC CreatePrinterDC(LPCSTR pdfPath, int printerKind, int dpi = 150);
// Writes the page; FALSE when the DC is no printer DC or the file cannot be written. The DC stays
// valid until DeleteDC.
BOOL EndPrinterPage(HDC dc);
BOOL IsPrinterDC(HDC dc);
