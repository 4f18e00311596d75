#pragma once
// Text runs of the drawing layer (device coordinates); used by the text functions themselves.
#include <memory>
#include <string>

#include "platform/graphics/gdi_internal.h"

std::shared_ptr<ResolvedFont> GdiResolvedFont(GdiDCData* dc);

namespace gdi_text {
double TextWidth(GdiDCData* dc, const std::string& s);
int LineHeight(GdiDCData* dc, bool external);
int AveCharWidth(GdiDCData* dc);
int Ascent(GdiDCData* dc);
size_t Utf8Length(const std::string& s);
// One run at a device reference point, aligned by `align` (TA_*); optional opaque box and clip box.
void DrawRun(GdiDCData* dc, int x, int y, const std::string& s, UINT align, bool opaque,
             const RECT* opaqueRect, const RECT* clipRect, const INT* dx, double* advanceOut);
// The kept text runs of a printer page onto a Cairo context whose units are the page's pixels.
void DrawPrintTexts(struct _cairo* cr, const GdiPrintJob& job);
} // namespace gdi_text
