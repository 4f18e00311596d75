// Region algebra: regions are lists of disjoint rectangles, combined band by band.
#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/graphics/gdi_internal.h"

namespace gdi_region {
namespace {

typedef std::vector<std::pair<int, int>> Spans; // sorted, disjoint [x0, x1)

Spans SpansAt(const std::vector<RECT>& rs, int y0, int y1) {
    Spans s;
    for (const RECT& r : rs)
        if (r.top <= y0 && r.bottom >= y1)
            s.emplace_back(r.left, r.right);
    std::sort(s.begin(), s.end());
    Spans merged;
    for (auto& p : s) {
        if (!merged.empty() && p.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, p.second);
        else
            merged.push_back(p);
    }
    return merged;
}

bool In(const Spans& s, int x0, int x1) {
    for (auto& p : s)
        if (p.first <= x0 && p.second >= x1)
            return true;
    return false;
}

bool Op(bool a, bool b, int mode) {
    switch (mode) {
    case RGN_AND:
        return a && b;
    case RGN_OR:
        return a || b;
    case RGN_XOR:
        return a != b;
    case RGN_DIFF:
        return a && !b;
    default:
        return a;
    }
}

Spans CombineSpans(const Spans& a, const Spans& b, int mode) {
    std::vector<int> xs;
    for (auto& p : a) {
        xs.push_back(p.first);
        xs.push_back(p.second);
    }
    for (auto& p : b) {
        xs.push_back(p.first);
        xs.push_back(p.second);
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    Spans out;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        if (!Op(In(a, xs[i], xs[i + 1]), In(b, xs[i], xs[i + 1]), mode))
            continue;
        if (!out.empty() && out.back().second == xs[i])
            out.back().second = xs[i + 1];
        else
            out.emplace_back(xs[i], xs[i + 1]);
    }
    return out;
}

} // namespace

std::vector<RECT> Combine(const std::vector<RECT>& a, const std::vector<RECT>& b, int mode) {
    std::vector<int> ys;
    for (const RECT& r : a) {
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    for (const RECT& r : b) {
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<RECT> out;
    Spans prev;
    size_t prevStart = 0; // first rectangle of the previous band in out
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        int y0 = ys[i], y1 = ys[i + 1];
        Spans s = CombineSpans(SpansAt(a, y0, y1), SpansAt(b, y0, y1), mode);
        bool extend = !s.empty() && s == prev && !out.empty() && out.back().bottom == y0;
        if (extend) {
            for (size_t k = prevStart; k < out.size(); ++k)
                out[k].bottom = y1;
        } else {
            prevStart = out.size();
            for (auto& p : s)
                out.push_back(RECT{p.first, y0, p.second, y1});
        }
        prev = s;
    }
    return out;
}

std::vector<RECT> Intersect(const std::vector<RECT>& a, const RECT& r) {
    std::vector<RECT> out;
    for (const RECT& q : a) {
        RECT i{std::max(q.left, r.left), std::max(q.top, r.top), std::min(q.right, r.right),
               std::min(q.bottom, r.bottom)};
        if (i.left < i.right && i.top < i.bottom)
            out.push_back(i);
    }
    return out;
}

RECT Bounds(const std::vector<RECT>& a) {
    if (a.empty())
        return RECT{0, 0, 0, 0};
    RECT b = a[0];
    for (const RECT& r : a) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

bool Contains(const std::vector<RECT>& a, int x, int y) {
    for (const RECT& r : a)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return true;
    return false;
}

int Complexity(const std::vector<RECT>& a) {
    if (a.empty())
        return NULLREGION;
    return a.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

void PolygonSpans(const std::vector<std::vector<POINT>>& polys, int fillMode, int yTop, int yBottom,
                  const std::function<void(int y, int x0, int x1)>& span) {
    struct Edge {
        double x0, y0, x1, y1;
        int dir;
    };
    std::vector<Edge> edges;
    double ymin = 1e300, ymax = -1e300;
    for (const auto& poly : polys) {
        const size_t n = poly.size();
        if (n < 2)
            continue;
        for (size_t i = 0; i < n; ++i) {
            const POINT& a = poly[i];
            const POINT& b = poly[(i + 1) % n];
            if (a.y == b.y)
                continue;
            Edge e;
            if (a.y < b.y)
                e = {double(a.x), double(a.y), double(b.x), double(b.y), 1};
            else
                e = {double(b.x), double(b.y), double(a.x), double(a.y), -1};
            edges.push_back(e);
            ymin = std::min(ymin, e.y0);
            ymax = std::max(ymax, e.y1);
        }
    }
    if (edges.empty())
        return;
    const int yStart = std::max(static_cast<int>(std::floor(ymin)), yTop);
    const int yEnd = std::min(static_cast<int>(std::ceil(ymax)), yBottom);
    std::vector<std::pair<double, int>> xs;
    for (int y = yStart; y < yEnd; ++y) {
        const double yc = y + 0.5; // pixel centres
        xs.clear();
        for (const Edge& e : edges) {
            if (yc < e.y0 || yc >= e.y1)
                continue;
            xs.emplace_back(e.x0 + (yc - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir);
        }
        std::sort(xs.begin(), xs.end());
        int winding = 0;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            winding += xs[i].second;
            const bool inside = fillMode == WINDING ? winding != 0 : (i % 2) == 0;
            if (!inside)
                continue;
            // Pixel x is covered when its centre x + 0.5 lies in [xa, xb).
            const int a = static_cast<int>(std::ceil(xs[i].first - 0.5));
            const int b = static_cast<int>(std::ceil(xs[i + 1].first - 0.5));
            if (b > a)
                span(y, a, b);
        }
    }
}

std::vector<RECT> FromPolygons(const std::vector<std::vector<POINT>>& polys, int fillMode) {
    // Rows of spans; a row equal to the one above it lengthens that row's rectangles.
    std::vector<RECT> out;
    Spans row, prev;
    int rowY = INT_MIN;
    size_t prevStart = 0;
    auto flush = [&] {
        if (rowY == INT_MIN)
            return;
        std::sort(row.begin(), row.end());
        Spans merged;
        for (auto& p : row) {
            if (!merged.empty() && p.first <= merged.back().second)
                merged.back().second = std::max(merged.back().second, p.second);
            else
                merged.push_back(p);
        }
        if (!merged.empty() && merged == prev && !out.empty() && out.back().bottom == rowY) {
            for (size_t k = prevStart; k < out.size(); ++k)
                out[k].bottom = rowY + 1;
        } else {
            prevStart = out.size();
            for (auto& p : merged)
                out.push_back(RECT{p.first, rowY, p.second, rowY + 1});
        }
        prev = merged;
        row.clear();
    };
    PolygonSpans(polys, fillMode, INT_MIN, INT_MAX, [&](int y, int a, int b) {
        if (y != rowY) {
            flush();
            rowY = y;
        }
        row.emplace_back(a, b);
    });
    flush();
    return out;
}

} // namespace gdi_region
