// Formatted text: DrawText (lines, word breaks, alignment, ellipses, prefixes, measuring) and tabbed
// text output.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/graphics/gdi_api.h"
#include "platform/graphics/text_layout.h"

namespace {

struct Line {
    std::string text;
    int underline = -1; // byte index of the prefixed character, -1 for none
};

size_t NextChar(const std::string& s, size_t i) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        ++i;
    return i;
}

// Width of a line in device pixels, tabs expanded when asked.
struct Measurer {
    GdiDCData* dc;
    int tabWidth; // 0: tabs are not expanded
    int Width(const std::string& s) const {
        if (tabWidth <= 0 || s.find('\t') == std::string::npos)
            return static_cast<int>(std::lround(gdi_text::TextWidth(dc, s)));
        int x = 0;
        size_t start = 0;
        for (;;) {
            size_t tab = s.find('\t', start);
            std::string seg = s.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
            x += static_cast<int>(std::lround(gdi_text::TextWidth(dc, seg)));
            if (tab == std::string::npos)
                break;
            x = (x / tabWidth + 1) * tabWidth;
            start = tab + 1;
        }
        return x;
    }
};

std::string EndEllipsis(const Measurer& m, const std::string& s, int width) {
    if (m.Width(s) <= width)
        return s;
    std::string best = "...";
    for (size_t i = 0; i < s.size(); i = NextChar(s, i)) {
        size_t next = NextChar(s, i);
        std::string cand = s.substr(0, next) + "...";
        if (m.Width(cand) > width)
            break;
        best = cand;
    }
    return best;
}

std::string WordEllipsis(const Measurer& m, const std::string& s, int width) {
    if (m.Width(s) <= width)
        return s;
    std::string best;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != ' ' || i == 0)
            continue;
        std::string cand = s.substr(0, i) + "...";
        if (m.Width(cand) > width)
            break;
        best = cand;
    }
    return best.empty() ? EndEllipsis(m, s, width) : best;
}

std::string PathEllipsis(const Measurer& m, const std::string& s, int width) {
    if (m.Width(s) <= width)
        return s;
    size_t slash = s.find_last_of("/\\");
    if (slash == std::string::npos)
        return EndEllipsis(m, s, width);
    std::string tail = s.substr(slash);
    std::string best = "..." + tail;
    if (m.Width(best) > width)
        return EndEllipsis(m, best, width);
    for (size_t i = 0; i < slash; i = NextChar(s, i)) {
        std::string cand = s.substr(0, NextChar(s, i)) + "..." + tail;
        if (m.Width(cand) > width)
            break;
        best = cand;
    }
    return best;
}

std::vector<std::string> WrapWords(const Measurer& m, const std::string& para, int width) {
    std::vector<std::string> out;
    std::string cur;
    size_t i = 0;
    while (i < para.size()) {
        size_t sp = para.find(' ', i);
        std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
        std::string cand = cur.empty() ? word : cur + " " + word;
        if (!cur.empty() && m.Width(cand) > width) {
            out.push_back(cur);
            cur = word;
        } else {
            cur = cand;
        }
        if (sp == std::string::npos)
            break;
        i = sp + 1;
    }
    out.push_back(cur);
    return out;
}

POINT ToDev(GdiDCData* dc, int x, int y) {
    return GdiLPtoDP(dc->st, x, y);
}

} // namespace

int DrawText(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format) {
    if (!dc || !rect)
        return 0;
    std::string s =
        text ? (length < 0 ? std::string(text) : std::string(text, static_cast<size_t>(length))) : "";
    POINT a = ToDev(dc, rect->left, rect->top), e = ToDev(dc, rect->right, rect->bottom);
    RECT dr{std::min(a.x, e.x), std::min(a.y, e.y), std::max(a.x, e.x), std::max(a.y, e.y)};
    int width = dr.right - dr.left;

    int tabChars = (format & DT_TABSTOP) ? static_cast<int>((format >> 8) & 0xFF) : 8;
    if (tabChars <= 0)
        tabChars = 8;
    Measurer m{dc, (format & DT_EXPANDTABS) ? tabChars * gdi_text::AveCharWidth(dc) : 0};

    // Prefix characters: "&x" underlines x, "&&" is one "&".
    std::vector<Line> paras;
    Line cur;
    bool single = (format & DT_SINGLELINE) != 0;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (!(format & DT_NOPREFIX) && c == '&') {
            if (i + 1 < s.size() && s[i + 1] == '&') {
                cur.text += '&';
                ++i;
            } else if (i + 1 < s.size()) {
                cur.underline = static_cast<int>(cur.text.size());
            }
            continue;
        }
        if (c == '\r' || c == '\n') {
            if (single)
                continue;
            if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
                ++i;
            paras.push_back(cur);
            cur = Line();
            continue;
        }
        cur.text += c;
    }
    paras.push_back(cur);

    std::vector<Line> lines;
    for (Line& p : paras) {
        if ((format & DT_WORDBREAK) && !single) {
            std::vector<std::string> parts = WrapWords(m, p.text, width);
            size_t offset = 0;
            for (std::string& part : parts) {
                Line l;
                l.text = part;
                if (p.underline >= static_cast<int>(offset) &&
                    p.underline < static_cast<int>(offset + part.size()))
                    l.underline = p.underline - static_cast<int>(offset);
                offset += part.size() + 1;
                lines.push_back(l);
            }
        } else {
            lines.push_back(p);
        }
    }
    for (Line& l : lines) {
        std::string t = l.text;
        if (format & DT_PATH_ELLIPSIS)
            t = PathEllipsis(m, t, width);
        else if (format & DT_WORD_ELLIPSIS)
            t = WordEllipsis(m, t, width);
        else if (format & DT_END_ELLIPSIS)
            t = EndEllipsis(m, t, width);
        if (t != l.text) {
            l.text = t;
            if (l.underline >= static_cast<int>(t.size()) - 3)
                l.underline = -1;
        }
    }

    int lh = gdi_text::LineHeight(dc, (format & DT_EXTERNALLEADING) != 0);
    int total = lh * static_cast<int>(lines.size());
    double sy = std::fabs(GdiScaleY(dc->st));
    auto toLogicalH = [&](int v) { return static_cast<int>(std::lround(sy > 0 ? v / sy : v)); };

    if (format & DT_CALCRECT) {
        int maxw = 0;
        for (const Line& l : lines)
            maxw = std::max(maxw, m.Width(l.text));
        POINT lr = GdiDPtoLP(dc->st, dr.left + maxw, dr.top + total);
        POINT lt = GdiDPtoLP(dc->st, dr.left, dr.top);
        rect->left = lt.x;
        rect->top = lt.y;
        rect->right = lr.x;
        rect->bottom = lr.y;
        return toLogicalH(total);
    }

    // Placement follows the rectangle's own edges: an upside-down rectangle (bottom above top) still has
    // its text start at its top, and centring uses the middle of left and right whatever their order.
    int y0 = a.y;
    if (single) {
        if (format & DT_VCENTER)
            y0 = a.y + (e.y - a.y - lh) / 2;
        else if (format & DT_BOTTOM)
            y0 = e.y - lh;
    }
    bool opaque = dc->st.bkMode == OPAQUE;
    const RECT* clip = (format & DT_NOCLIP) ? nullptr : &dr;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        int lw = m.Width(l.text);
        int x = a.x;
        if (format & DT_CENTER)
            x = a.x + (e.x - a.x - lw) / 2;
        else if (format & DT_RIGHT)
            x = e.x - lw;
        int y = y0 + static_cast<int>(i) * lh;
        if (m.tabWidth > 0 && l.text.find('\t') != std::string::npos) {
            size_t start = 0;
            int px = 0;
            for (;;) {
                size_t tab = l.text.find('\t', start);
                std::string seg =
                    l.text.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
                gdi_text::DrawRun(dc, x + px, y, seg, TA_LEFT | TA_TOP, opaque, nullptr, clip, nullptr,
                                  nullptr);
                px += static_cast<int>(std::lround(gdi_text::TextWidth(dc, seg)));
                if (tab == std::string::npos)
                    break;
                px = (px / m.tabWidth + 1) * m.tabWidth;
                start = tab + 1;
            }
        } else {
            gdi_text::DrawRun(dc, x, y, l.text, TA_LEFT | TA_TOP, opaque, nullptr, clip, nullptr, nullptr);
        }
        if (l.underline >= 0 && !(format & DT_HIDEPREFIX)) {
            int ux = x + m.Width(l.text.substr(0, static_cast<size_t>(l.underline)));
            size_t next = NextChar(l.text, static_cast<size_t>(l.underline));
            int uw = m.Width(
                l.text.substr(static_cast<size_t>(l.underline), next - static_cast<size_t>(l.underline)));
            int uy = y + gdi_text::Ascent(dc) + 1;
            RECT u{ux, uy, ux + uw, uy + 1};
            if (clip)
                u = RECT{std::max(u.left, dr.left), std::max(u.top, dr.top), std::min(u.right, dr.right),
                         std::min(u.bottom, dr.bottom)};
            GdiFillRectPixel(dc, u, ColorToPixel(dc->st.textColor));
        }
    }
    if (single && (format & (DT_VCENTER | DT_BOTTOM)))
        return toLogicalH(y0 - dr.top + total);
    return toLogicalH(total);
}

namespace {

// Lays out tabbed text from device x; calls draw(x, segment) for every segment; returns the width.
template <class F>
int TabbedLayout(GdiDCData* dc, int x, const std::string& s, int tabs, const INT* stops, int origin, F draw) {
    double sx = std::fabs(GdiScaleX(dc->st));
    int interval = 8 * gdi_text::AveCharWidth(dc);
    if (tabs == 1 && stops && stops[0] != 0)
        interval = static_cast<int>(std::lround(std::abs(stops[0]) * sx));
    int cur = x;
    size_t start = 0;
    for (;;) {
        size_t tab = s.find('\t', start);
        std::string seg = s.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        draw(cur, seg);
        cur += static_cast<int>(std::lround(gdi_text::TextWidth(dc, seg)));
        if (tab == std::string::npos)
            break;
        if (tabs > 1 && stops) {
            int next = cur;
            for (int i = 0; i < tabs; ++i) {
                int stop = origin + static_cast<int>(std::lround(std::abs(stops[i]) * sx));
                if (stop > cur) {
                    next = stop;
                    break;
                }
            }
            cur = next;
        } else if (interval > 0) {
            cur = origin + ((cur - origin) / interval + 1) * interval;
        }
        start = tab + 1;
    }
    return cur - x;
}

} // namespace

LONG TabbedTextOut(HDC dc, int x, int y, LPCSTR text, int length, int tabs, const INT* tabStops,
                   int tabOrigin) {
    if (!dc)
        return 0;
    std::string s =
        text ? (length < 0 ? std::string(text) : std::string(text, static_cast<size_t>(length))) : "";
    POINT p = GdiLPtoDP(dc->st, x, y);
    POINT o = GdiLPtoDP(dc->st, tabOrigin, 0);
    int width = TabbedLayout(dc, p.x, s, tabs, tabStops, o.x, [](int, const std::string&) {});
    int h = gdi_text::LineHeight(dc, false);
    UINT align = dc->st.textAlign & ~static_cast<UINT>(TA_UPDATECP | TA_CENTER);
    if (dc->st.bkMode == OPAQUE) {
        int top = p.y;
        if ((align & TA_BASELINE) == TA_BASELINE)
            top = p.y - gdi_text::Ascent(dc);
        else if (align & TA_BOTTOM)
            top = p.y - h;
        GdiFillRectPixel(dc, RECT{p.x, top, p.x + width, top + h}, ColorToPixel(dc->st.bkColor));
    }
    TabbedLayout(dc, p.x, s, tabs, tabStops, o.x, [&](int cx, const std::string& seg) {
        gdi_text::DrawRun(dc, cx, p.y, seg, align, false, nullptr, nullptr, nullptr, nullptr);
    });
    double sx = std::fabs(GdiScaleX(dc->st)), sy = std::fabs(GdiScaleY(dc->st));
    int lw = static_cast<int>(std::lround(sx > 0 ? width / sx : width));
    int lh = static_cast<int>(std::lround(sy > 0 ? h / sy : h));
    return static_cast<LONG>(MAKELONG(static_cast<WORD>(lw), static_cast<WORD>(lh)));
}

DWORD GetTabbedTextExtent(HDC dc, LPCSTR text, int length, int tabs, const INT* tabStops) {
    if (!dc)
        return 0;
    std::string s =
        text ? (length < 0 ? std::string(text) : std::string(text, static_cast<size_t>(length))) : "";
    int width = TabbedLayout(dc, 0, s, tabs, tabStops, 0, [](int, const std::string&) {});
    int h = gdi_text::LineHeight(dc, false);
    double sx = std::fabs(GdiScaleX(dc->st)), sy = std::fabs(GdiScaleY(dc->st));
    return MAKELONG(static_cast<WORD>(std::lround(sx > 0 ? width / sx : width)),
                    static_cast<WORD>(std::lround(sy > 0 ? h / sy : h)));
}
