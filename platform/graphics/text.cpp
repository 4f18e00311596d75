// Fonts and text: faces resolved through fontconfig, glyphs drawn by Cairo into a coverage mask that
// is blended into the device's pixels, metrics and layout in whole device pixels.
#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <strings.h>
#include <tuple>

#include "platform/graphics/font_file.h"
#include "platform/graphics/gdi_api.h"
#include "platform/graphics/gdi_internal.h"
#include "platform/graphics/text_layout.h"

struct ResolvedFont {
    cairo_font_face_t* face = nullptr;
    double em = 12;    // cairo font size in device pixels
    double xScale = 1; // lfWidth against the natural width
    bool antialias = true;
    int ascent = 0, descent = 0, internalLeading = 0, externalLeading = 0;
    int aveCharWidth = 0, maxCharWidth = 0;
    int weight = FW_NORMAL;
    bool italic = false, underline = false, strikeOut = false;
    BYTE pitchAndFamily = 0;
    std::string family;
    ~ResolvedFont() {
        if (face)
            cairo_font_face_destroy(face);
    }
};

// The leak checker's switches, present only in a sanitized build.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace {

std::mutex& FontLock() {
    static std::mutex* m = new std::mutex;
    return *m;
}

std::string Lower(const char* s) {
    std::string r(s ? s : "");
    for (char& c : r)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

// Faces of the classic desktop that fontconfig does not alias by itself, mapped to the installed
// metric-compatible families.
const char* Substitute(const std::string& face) {
    static const std::pair<const char*, const char*> table[] = {
        {"", "Liberation Sans"},
        {"ms sans serif", "Liberation Sans"},
        {"ms shell dlg", "Liberation Sans"},
        {"ms shell dlg 2", "Liberation Sans"},
        {"microsoft sans serif", "Liberation Sans"},
        {"system", "Liberation Sans"},
        {"tahoma", "Liberation Sans"},
        {"segoe ui", "Liberation Sans"},
        {"arial", "Liberation Sans"},
        {"helvetica", "Liberation Sans"},
        {"courier", "Liberation Mono"},
        {"courier new", "Liberation Mono"},
        {"fixedsys", "Liberation Mono"},
        {"terminal", "Liberation Mono"},
        {"lucida console", "Liberation Mono"},
        {"consolas", "Liberation Mono"},
        {"ms serif", "Liberation Serif"},
        {"times", "Liberation Serif"},
        {"times new roman", "Liberation Serif"},
        {"verdana", "DejaVu Sans"},
    };
    for (auto& p : table)
        if (face == p.first)
            return p.second;
    return nullptr;
}

// fontconfig loses a small block while it parses its configuration files, once per process. The leak
// checker of a sanitized build would pass over it (see the suppressions below), but only after it has
// symbolized the block's stack, which reads the whole program's debug information: most of a short
// test's time. So the configuration is loaded once up front with the leak checker looking away (its
// functions are declared weak at the top of this file: absent in a build without it).
void LoadFontConfiguration() {
    static const bool loaded = [] {
        if (__lsan_disable)
            __lsan_disable();
        const bool ok = FcInit();
        if (__lsan_enable)
            __lsan_enable();
        return ok;
    }();
    (void)loaded;
}

// fontconfig's best match of family, weight (Windows weight) and slant; the caller destroys it.
FcPattern* MatchPattern(const char* family, int weight, bool italic) {
    LoadFontConfiguration();
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pat, FC_WEIGHT,
                        FcWeightFromOpenType(weight <= 0 ? FW_NORMAL : std::min(weight, 1000)));
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    return match;
}

cairo_font_face_t* MatchFace(const std::string& family, int weight, bool italic,
                             std::string* resolvedFamily) {
    FcPattern* match = MatchPattern(family.c_str(), weight, italic);
    if (!match)
        return nullptr;
    FcChar8* fam = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch && fam)
        *resolvedFamily = reinterpret_cast<const char*>(fam);
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
    FcPatternDestroy(match);
    if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(face);
        return nullptr;
    }
    return face;
}

// Faces are shared between fonts of one family, weight and slant.
cairo_font_face_t* CachedFace(const std::string& family, int weight, bool italic,
                              std::string* resolvedFamily) {
    struct Entry {
        cairo_font_face_t* face;
        std::string family;
    };
    static auto* cache = new std::map<std::tuple<std::string, int, bool>, Entry>;
    auto key = std::make_tuple(family, weight, italic);
    auto it = cache->find(key);
    if (it == cache->end()) {
        Entry e{nullptr, family};
        e.face = MatchFace(family, weight, italic, &e.family);
        it = cache->emplace(key, e).first;
    }
    *resolvedFamily = it->second.family;
    return it->second.face ? cairo_font_face_reference(it->second.face) : nullptr;
}

struct Scratch {
    cairo_surface_t* surface;
    cairo_t* cr;
    Scratch() {
        surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
        cr = cairo_create(surface);
    }
    ~Scratch() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

Scratch& ThreadScratch() {
    thread_local Scratch s;
    return s;
}

void ApplyFont(cairo_t* cr, const ResolvedFont& f) {
    cairo_set_font_face(cr, f.face);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, f.em * f.xScale, f.em);
    cairo_set_font_matrix(cr, &m);
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_antialias(o, f.antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_SLIGHT);
    cairo_set_font_options(cr, o);
    cairo_font_options_destroy(o);
}

double Advance(const ResolvedFont& f, const char* text, size_t len) {
    if (!f.face || len == 0)
        return 0;
    std::string s(text, len);
    Scratch& sc = ThreadScratch();
    cairo_identity_matrix(sc.cr);
    ApplyFont(sc.cr, f);
    cairo_text_extents_t ext;
    cairo_text_extents(sc.cr, s.c_str(), &ext);
    return ext.x_advance;
}

std::shared_ptr<ResolvedFont> Resolve(const LOGFONT& lf, double scaleY) {
    auto f = std::make_shared<ResolvedFont>();
    std::string req = Lower(lf.lfFaceName);
    const char* sub = Substitute(req);
    std::string family = sub ? sub : std::string(lf.lfFaceName);
    if ((lf.lfPitchAndFamily & 3) == FIXED_PITCH && !sub && req.empty())
        family = "Liberation Mono";
    f->weight = lf.lfWeight <= 0 ? FW_NORMAL : static_cast<int>(lf.lfWeight);
    f->italic = lf.lfItalic != 0;
    f->underline = lf.lfUnderline != 0;
    f->strikeOut = lf.lfStrikeOut != 0;
    f->pitchAndFamily = lf.lfPitchAndFamily;
    f->antialias = lf.lfQuality != NONANTIALIASED_QUALITY;
    {
        std::lock_guard<std::mutex> g(FontLock());
        f->face = CachedFace(family, f->weight, f->italic, &f->family);
    }
    if (!f->face)
        return f;
    // Heights: negative is the character (em) height, positive the cell height, zero the default.
    double h = std::fabs(lf.lfHeight * scaleY);
    Scratch& sc = ThreadScratch();
    cairo_identity_matrix(sc.cr);
    f->em = 1;
    ApplyFont(sc.cr, *f);
    // Metrics at a large size give the design ratios without hinting.
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, 1000, 1000);
    cairo_set_font_matrix(sc.cr, &m);
    cairo_font_extents_t fe;
    cairo_font_extents(sc.cr, &fe);
    double ascR = fe.ascent / 1000.0, descR = fe.descent / 1000.0;
    if (ascR + descR <= 0) {
        ascR = 0.9;
        descR = 0.2;
    }
    if (lf.lfHeight < 0)
        f->em = std::max(1.0, h);
    else if (lf.lfHeight > 0)
        f->em = std::max(1.0, h / (ascR + descR));
    else
        f->em = 12.0; // the default: a 12-pixel character height
    f->ascent = static_cast<int>(std::lround(ascR * f->em));
    f->descent = static_cast<int>(std::lround(descR * f->em));
    f->internalLeading = std::max(0, f->ascent + f->descent - static_cast<int>(std::lround(f->em)));
    f->externalLeading = 0;
    static const char sample[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    double natural = Advance(*f, sample, sizeof sample - 1) / (sizeof sample - 1);
    if (lf.lfWidth != 0 && natural > 0) {
        double wanted = std::fabs(lf.lfWidth * scaleY);
        f->xScale = wanted / natural;
        natural = wanted;
    }
    f->aveCharWidth = std::max(1, static_cast<int>(std::lround(natural)));
    f->maxCharWidth = std::max(f->aveCharWidth, static_cast<int>(std::lround(Advance(*f, "W", 1))));
    return f;
}

} // namespace

// The font of a DC, resolved for its current mapping.
std::shared_ptr<ResolvedFont> GdiResolvedFont(GdiDCData* dc) {
    FontData* fd = dc->st.font.get();
    if (!fd) {
        dc->st.hFont = GetStockObject(SYSTEM_FONT);
        dc->st.font = GdiLookupAs<FontData>(dc->st.hFont, OBJ_FONT);
        fd = dc->st.font.get();
    }
    double scaleY = std::fabs(GdiScaleY(dc->st));
    std::lock_guard<std::mutex> g(fd->lock);
    if (!fd->resolved || std::fabs(scaleY - fd->resolvedScale) > 1e-9) {
        fd->resolved = Resolve(fd->lf, scaleY);
        fd->resolvedScale = scaleY;
    }
    return fd->resolved;
}

namespace gdi_text {

double TextWidth(GdiDCData* dc, const std::string& s) {
    auto f = GdiResolvedFont(dc);
    return Advance(*f, s.data(), s.size()) + dc->st.charExtra * static_cast<double>(Utf8Length(s));
}

int LineHeight(GdiDCData* dc, bool external) {
    auto f = GdiResolvedFont(dc);
    return f->ascent + f->descent + (external ? f->externalLeading : 0);
}

int AveCharWidth(GdiDCData* dc) {
    return GdiResolvedFont(dc)->aveCharWidth;
}

int Ascent(GdiDCData* dc) {
    return GdiResolvedFont(dc)->ascent;
}

size_t Utf8Length(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

// Draws one run at a device reference point with the DC's alignment rules.
void DrawRun(GdiDCData* dc, int x, int y, const std::string& s, UINT align, bool opaque,
             const RECT* opaqueRect, const RECT* clipRect, const INT* dx, double* advanceOut) {
    auto f = GdiResolvedFont(dc);
    if (!f->face)
        return;
    double angle = 0;
    if (dc->st.font)
        angle = dc->st.font->lf.lfEscapement / 10.0 * M_PI / 180.0;
    if (GdiScaleY(dc->st) < 0)
        angle = -angle; // not expected; keeps y-up modes readable
    double adv = Advance(*f, s.data(), s.size()) + dc->st.charExtra * double(Utf8Length(s));
    std::vector<double> pos; // per code point x offsets when the caller gives them
    if (dx) {
        double acc = 0;
        size_t k = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
                continue;
            pos.push_back(acc);
            acc += dx[k++];
        }
        adv = acc;
    }
    if (advanceOut)
        *advanceOut = adv;
    double u0 = 0;
    switch (align & TA_CENTER) {
    case TA_RIGHT:
        u0 = -adv;
        break;
    case TA_CENTER:
        u0 = -std::floor(adv / 2);
        break;
    default:
        break;
    }
    double v0 = 0; // baseline offset below the reference point
    switch (align & TA_BASELINE) {
    case TA_BASELINE:
        v0 = 0;
        break;
    case TA_BOTTOM:
        v0 = -f->descent;
        break;
    default:
        v0 = f->ascent;
        break;
    }
    double ca = std::cos(angle), sa = std::sin(angle);
    // Screen vectors: along the baseline and downwards across it.
    auto toDev = [&](double u, double v) { return std::make_pair(x + u * ca + v * sa, y - u * sa + v * ca); };
    bool rotated = std::fabs(sa) > 1e-9;

    // Temporary clip for ETO_CLIPPED / DrawText.
    std::vector<RECT> savedClip;
    bool savedHas = dc->st.hasClip;
    if (clipRect) {
        savedClip = dc->st.clip;
        std::vector<RECT> base =
            dc->st.hasClip ? dc->st.clip : std::vector<RECT>{RECT{-(1 << 28), -(1 << 28), 1 << 28, 1 << 28}};
        dc->st.clip = gdi_region::Intersect(base, *clipRect);
        dc->st.hasClip = true;
        dc->InvalidateClip();
    }
    if (opaqueRect) {
        GdiFillRectPixel(dc, *opaqueRect, ColorToPixel(dc->st.bkColor));
    } else if (opaque) {
        double top = v0 - f->ascent, bottom = v0 + f->descent;
        if (!rotated) {
            RECT cell{static_cast<LONG>(std::lround(x + u0)), static_cast<LONG>(std::lround(y + top)),
                      static_cast<LONG>(std::lround(x + u0 + adv)),
                      static_cast<LONG>(std::lround(y + bottom))};
            GdiFillRectPixel(dc, cell, ColorToPixel(dc->st.bkColor));
        } else {
            std::vector<POINT> quad;
            for (auto uv : {std::make_pair(u0, top), std::make_pair(u0 + adv, top),
                            std::make_pair(u0 + adv, bottom), std::make_pair(u0, bottom)}) {
                auto p = toDev(uv.first, uv.second);
                quad.push_back(
                    POINT{static_cast<LONG>(std::lround(p.first)), static_cast<LONG>(std::lround(p.second))});
            }
            BrushData bk;
            bk.color = dc->st.bkColor;
            std::shared_ptr<BrushData> keep = dc->st.brush;
            int rop = dc->st.rop2;
            dc->st.brush = std::shared_ptr<BrushData>(&bk, [](BrushData*) {});
            dc->st.rop2 = R2_COPYPEN;
            GdiFillPolygon(dc, {quad}, WINDING);
            dc->st.brush = keep;
            dc->st.rop2 = rop;
        }
    }
    if (!s.empty() && dc->Surface() && !dc->EffectiveClip().empty()) {
        // Mask box: the cell with a margin for overhanging glyphs, cut to the visible area.
        double margin = f->em * 0.5 + 2;
        double minx = 1e300, miny = 1e300, maxx = -1e300, maxy = -1e300;
        for (auto uv : {std::make_pair(u0 - margin, v0 - f->ascent - margin),
                        std::make_pair(u0 + adv + margin, v0 - f->ascent - margin),
                        std::make_pair(u0 + adv + margin, v0 + f->descent + margin),
                        std::make_pair(u0 - margin, v0 + f->descent + margin)}) {
            auto p = toDev(uv.first, uv.second);
            minx = std::min(minx, p.first);
            maxx = std::max(maxx, p.first);
            miny = std::min(miny, p.second);
            maxy = std::max(maxy, p.second);
        }
        const RECT& vb = dc->effBounds;
        int bx0 = std::max(static_cast<int>(std::floor(minx)), static_cast<int>(vb.left));
        int by0 = std::max(static_cast<int>(std::floor(miny)), static_cast<int>(vb.top));
        int bx1 = std::min(static_cast<int>(std::ceil(maxx)), static_cast<int>(vb.right));
        int by1 = std::min(static_cast<int>(std::ceil(maxy)), static_cast<int>(vb.bottom));
        if (bx1 > bx0 && by1 > by0) {
            int w = bx1 - bx0, h = by1 - by0;
            cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
            cairo_t* cr = cairo_create(mask);
            ApplyFont(cr, *f);
            cairo_set_source_rgba(cr, 0, 0, 0, 1);
            auto base = toDev(u0, v0);
            cairo_translate(cr, base.first - bx0, base.second - by0);
            cairo_rotate(cr, -angle);
            if (pos.empty()) {
                cairo_move_to(cr, 0, 0);
                if (dc->st.charExtra == 0) {
                    cairo_show_text(cr, s.c_str());
                } else {
                    double pen = 0;
                    for (size_t i = 0; i < s.size();) {
                        size_t j = i + 1;
                        while (j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80)
                            ++j;
                        std::string ch = s.substr(i, j - i);
                        cairo_move_to(cr, pen, 0);
                        cairo_show_text(cr, ch.c_str());
                        pen += Advance(*f, ch.data(), ch.size()) + dc->st.charExtra;
                        i = j;
                    }
                }
            } else {
                size_t k = 0;
                for (size_t i = 0; i < s.size();) {
                    size_t j = i + 1;
                    while (j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80)
                        ++j;
                    std::string ch = s.substr(i, j - i);
                    cairo_move_to(cr, pos[k++], 0);
                    cairo_show_text(cr, ch.c_str());
                    i = j;
                }
            }
            // Underline and strike-out as one-pixel-high bars per em step.
            double bar = std::max(1.0, std::round(f->em / 14.0));
            if (f->underline) {
                cairo_rectangle(cr, 0, std::max(1.0, std::round(f->descent / 2.0)), adv, bar);
                cairo_fill(cr);
            }
            if (f->strikeOut) {
                cairo_rectangle(cr, 0, -std::round(f->ascent / 3.0), adv, bar);
                cairo_fill(cr);
            }
            cairo_destroy(cr);
            if (dc->print)
                dc->print->texts.push_back(
                    GdiPrintText{s, base.first, base.second, angle, dc->st.textColor, f});
            cairo_surface_flush(mask);
            GdiBlendMask(dc, bx0, by0, w, h, cairo_image_surface_get_data(mask),
                         cairo_image_surface_get_stride(mask), ColorToPixel(dc->st.textColor));
            cairo_surface_destroy(mask);
        }
    }
    if (clipRect) {
        dc->st.clip = savedClip;
        dc->st.hasClip = savedHas;
        dc->InvalidateClip();
    }
}

void DrawPrintTexts(cairo_t* cr, const GdiPrintJob& job) {
    for (const GdiPrintText& t : job.texts) {
        if (!t.font || !t.font->face)
            continue;
        cairo_save(cr);
        ApplyFont(cr, *t.font);
        cairo_set_source_rgb(cr, GetRValue(t.color) / 255.0, GetGValue(t.color) / 255.0,
                             GetBValue(t.color) / 255.0);
        cairo_translate(cr, t.x, t.y);
        cairo_rotate(cr, -t.angle);
        cairo_move_to(cr, 0, 0);
        cairo_show_text(cr, t.text.c_str());
        cairo_restore(cr);
    }
}

} // namespace gdi_text

// Flat text interface

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* r, LPCSTR text, UINT length, const INT* dx) {
    if (!dc)
        return FALSE;
    std::string s = text ? std::string(text, length) : std::string();
    UINT align = dc->st.textAlign;
    POINT ref = (align & TA_UPDATECP) ? dc->st.current : POINT{x, y};
    POINT p = GdiLPtoDP(dc->st, ref.x, ref.y);
    RECT dr{0, 0, 0, 0};
    if (r) {
        POINT a = GdiLPtoDP(dc->st, r->left, r->top), e = GdiLPtoDP(dc->st, r->right, r->bottom);
        dr = RECT{std::min(a.x, e.x), std::min(a.y, e.y), std::max(a.x, e.x), std::max(a.y, e.y)};
    }
    bool opaqueRect = r && (options & ETO_OPAQUE);
    bool clipped = r && (options & ETO_CLIPPED);
    double adv = 0;
    if (opaqueRect) {
        // The box is filled whatever the text; it is also the clip of its own fill.
        GdiFillRectPixel(dc, dr, ColorToPixel(dc->st.bkColor));
        if (s.empty())
            return TRUE;
    }
    gdi_text::DrawRun(dc, p.x, p.y, s, align, !opaqueRect && dc->st.bkMode == OPAQUE, nullptr,
                      clipped ? &dr : nullptr, dx, &adv);
    if (align & TA_UPDATECP) {
        double a = dc->st.font ? dc->st.font->lf.lfEscapement / 10.0 * M_PI / 180.0 : 0;
        POINT np{static_cast<LONG>(std::lround(p.x + adv * std::cos(a))),
                 static_cast<LONG>(std::lround(p.y - adv * std::sin(a)))};
        dc->st.current = GdiDPtoLP(dc->st, np.x, np.y);
    }
    return TRUE;
}

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int length) {
    if (!dc || length < 0)
        return FALSE;
    return ExtTextOut(dc, x, y, 0, nullptr, text, static_cast<UINT>(length), nullptr);
}

BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int length, SIZE* size) {
    if (!dc || !size || length < 0)
        return FALSE;
    std::string s = text ? std::string(text, static_cast<size_t>(length)) : std::string();
    double w = gdi_text::TextWidth(dc, s);
    int h = gdi_text::LineHeight(dc, false);
    double sx = std::fabs(GdiScaleX(dc->st)), sy = std::fabs(GdiScaleY(dc->st));
    size->cx = static_cast<LONG>(std::lround(sx > 0 ? w / sx : w));
    size->cy = static_cast<LONG>(std::lround(sy > 0 ? h / sy : h));
    return TRUE;
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* tm) {
    if (!dc || !tm)
        return FALSE;
    auto f = GdiResolvedFont(dc);
    double sy = std::fabs(GdiScaleY(dc->st)), sx = std::fabs(GdiScaleX(dc->st));
    auto ly = [&](int v) { return static_cast<LONG>(std::lround(sy > 0 ? v / sy : v)); };
    auto lx = [&](int v) { return static_cast<LONG>(std::lround(sx > 0 ? v / sx : v)); };
    memset(tm, 0, sizeof *tm);
    tm->tmAscent = ly(f->ascent);
    tm->tmDescent = ly(f->descent);
    tm->tmHeight = tm->tmAscent + tm->tmDescent;
    tm->tmInternalLeading = ly(f->internalLeading);
    tm->tmExternalLeading = ly(f->externalLeading);
    tm->tmAveCharWidth = lx(f->aveCharWidth);
    tm->tmMaxCharWidth = lx(f->maxCharWidth);
    tm->tmWeight = f->weight;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = static_cast<char>(0xFF);
    tm->tmDefaultChar = 0x1F;
    tm->tmBreakChar = 0x20;
    tm->tmItalic = f->italic;
    tm->tmUnderlined = f->underline;
    tm->tmStruckOut = f->strikeOut;
    // Low bit set means variable pitch (the classic inverted sense), plus TrueType (4).
    bool fixed = (f->pitchAndFamily & 3) == FIXED_PITCH || f->family.find("Mono") != std::string::npos;
    tm->tmPitchAndFamily = static_cast<BYTE>((f->pitchAndFamily & 0xF0) | (fixed ? 0 : 1) | 4);
    tm->tmCharSet = dc->st.font ? dc->st.font->lf.lfCharSet : 0;
    return TRUE;
}

int GetTextFace(HDC dc, int size, LPSTR face) {
    if (!dc)
        return 0;
    std::string name = dc->st.font ? dc->st.font->lf.lfFaceName : "";
    if (name.empty())
        name = GdiResolvedFont(dc)->family;
    if (!face)
        return static_cast<int>(name.size()) + 1;
    if (size <= 0)
        return 0;
    snprintf(face, static_cast<size_t>(size), "%s", name.c_str());
    return static_cast<int>(std::min(name.size(), static_cast<size_t>(size - 1)));
}

BOOL GetCharWidth(HDC dc, UINT first, UINT last, INT* widths) {
    if (!dc || !widths || last < first)
        return FALSE;
    for (UINT c = first; c <= last; ++c) {
        char buf[8];
        int n = 0;
        if (c < 0x80) {
            buf[n++] = static_cast<char>(c);
        } else if (c < 0x800) {
            buf[n++] = static_cast<char>(0xC0 | (c >> 6));
            buf[n++] = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            buf[n++] = static_cast<char>(0xE0 | (c >> 12));
            buf[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            buf[n++] = static_cast<char>(0x80 | (c & 0x3F));
        }
        SIZE sz;
        GetTextExtentPoint32(dc, buf, n, &sz);
        widths[c - first] = sz.cx;
    }
    return TRUE;
}

// Here beside the face matching, so that a program that embeds a font file also links the leak
// checker's list below.
std::string FindFontFile(const char* family) {
    if (!family || !*family)
        return std::string();
    FcPattern* match = MatchPattern(family, FW_NORMAL, false);
    if (!match)
        return std::string();
    std::string file;
    FcChar8* fam = nullptr;
    FcChar8* path = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch && fam &&
        strcasecmp(reinterpret_cast<const char*>(fam), family) == 0 &&
        FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
        file = reinterpret_cast<const char*>(path);
    FcPatternDestroy(match);
    return file;
}

bool GetDrawnFontFace(HFONT font, DrawnFontFace* face) {
    std::shared_ptr<FontData> fd = font ? GdiLookupAs<FontData>(font, OBJ_FONT) : nullptr;
    if (!fd || !face)
        return false;
    std::shared_ptr<ResolvedFont> f;
    {
        // The screen's mapping: one logical unit is one pixel.
        std::lock_guard<std::mutex> g(fd->lock);
        if (!fd->resolved || std::fabs(fd->resolvedScale - 1.0) > 1e-9) {
            fd->resolved = Resolve(fd->lf, 1.0);
            fd->resolvedScale = 1.0;
        }
        f = fd->resolved;
    }
    if (!f->face)
        return false;
    face->family = f->family;
    face->pixelSize = f->em;
    face->weight = f->weight;
    face->italic = f->italic;
    face->underline = f->underline;
    return true;
}

// The system's fontconfig loses a small block while it parses its configuration files (once per
// process), and GTK with the libraries below it (type system, themes, fonts, the accessibility bus)
// keeps caches for the process's life that it never frees, in the programs that show windows on a
// desktop. Leak checking must not fail on a library's own fault, so those modules alone are named for
// the leak checker here (one list for the whole program); leaks of our code are still reported.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libgtk-3.so\n"
           "leak:libgdk-3.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgio-2.0.so\n"
           "leak:libpango-1.0.so\n"
           "leak:libpangocairo-1.0.so\n"
           "leak:libpangoft2-1.0.so\n"
           "leak:libdbus-1.so\n"
           "leak:libatk-bridge-2.0.so\n"
           "leak:libatspi.so\n";
}
