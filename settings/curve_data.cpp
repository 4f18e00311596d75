#include "settings/curve_data.h"

#include <algorithm>
#include <memory>

#include "common/interpolation.h"
#include "platform/framework/archive.h"

IMPLEMENT_SERIAL(Ccurve_data, CObject, 1)

Ccurve_data::~Ccurve_data() {
    release();
}

void Ccurve_data::release() {
    if (ownsData) {
        delete[] yValues;
        delete[] xValues;
    }
    yValues = nullptr;
    xValues = nullptr;
    count = 0;
}

double Ccurve_data::x(int i) const {
    if (i < 0 || i >= count)
        return 0.0;
    if (xValues)
        return xValues[i];
    return i * step;
}

double Ccurve_data::y(int i) const {
    if (i < 0 || i >= count || !yValues)
        return 0.0;
    return yValues[i];
}

float Ccurve_data::valueAt(double xv) const {
    if (count < 1 || !yValues)
        return 0.0f;
    if (count == 1)
        return yValues[0];
    if (xValues)
        return InterpolateTable(count, xValues, yValues, static_cast<float>(xv), 0);
    if (!(step > 0.0) || xv <= 0.0)
        return yValues[0];
    const double h = xv / step;
    if (h >= count - 1)
        return yValues[count - 1];
    const int i = static_cast<int>(h);
    return static_cast<float>(yValues[i] + (yValues[i + 1] - yValues[i]) * (h - i));
}

void Ccurve_data::copyFrom(const Ccurve_data& o) {
    if (&o == this)
        return;
    const int n = o.count > 0 ? o.count : 0;
    std::unique_ptr<float[]> ys(o.yValues && n ? new float[n] : nullptr);
    std::unique_ptr<float[]> xs(o.xValues && n ? new float[n] : nullptr);
    if (ys)
        std::copy(o.yValues, o.yValues + n, ys.get());
    if (xs)
        std::copy(o.xValues, o.xValues + n, xs.get());
    release();
    ownsData = 1;
    yValues = ys.release();
    xValues = xs.release();
    count = n;
    step = o.step;
    attribute = o.attribute;
}

void Ccurve_data::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        const int32_t n = count > 0 && yValues ? count : 0;
        const int32_t m = xValues ? n : 0;
        ar << n << m << step << attribute;
        for (int32_t i = 0; i < n; ++i)
            ar << yValues[i];
        for (int32_t i = 0; i < m; ++i)
            ar << xValues[i];
        return;
    }
    int32_t n, m, attr;
    double dx;
    ar >> n >> m >> dx >> attr;
    if (n < 0 || (m != 0 && m != n))
        ar.ThrowBadFormat();
    ar.CheckAvailable(static_cast<ULONGLONG>(n) + static_cast<ULONGLONG>(m), 4);
    std::unique_ptr<float[]> ys(n > 0 ? new float[n] : nullptr);
    std::unique_ptr<float[]> xs(m > 0 ? new float[m] : nullptr);
    for (int32_t i = 0; i < n; ++i)
        ar >> ys[i];
    for (int32_t i = 0; i < m; ++i)
        ar >> xs[i];
    release();
    ownsData = 1;
    count = n;
    step = dx;
    attribute = attr;
    yValues = ys.release();
    xValues = xs.release();
}
