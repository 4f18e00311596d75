#pragma once
// Ccurve_data: the points of one curve — n y values and either n x values or an x spacing.
#include <cstdint>

#include "platform/framework/object.h"

class CArchive;

class Ccurve_data : public CObject {
    DECLARE_SERIAL(Ccurve_data)
public:
    Ccurve_data() = default;
    ~Ccurve_data() override;
    Ccurve_data(const Ccurve_data&) = delete;
    Ccurve_data& operator=(const Ccurve_data&) = delete;

    // 0.0 outside 0..n-1; else the x value, or i * step without x values.
    double x(int i) const;
    double y(int i) const;
    // The y value at x, linear between the points and clamped to the first and last (0 without points).
    float valueAt(double x) const;
    // Replaces the arrays by copies of the other's; copies n, step and attribute.
    void copyFrom(const Ccurve_data& other);
    // Frees the arrays (when owned); n becomes 0.
    void release();

    // int32 n, int32 m (n with x values, else 0), double step, int32 attribute, n float32 y, m float32 x.
    // Loading refuses an m other than 0 or n and counts beyond the archive (archive exception); a load
    // that fails leaves the curve as it was.
    void Serialize(CArchive& ar) override;

    int32_t ownsData = 1;
    int32_t m_unused = 0;
    double step = 0.0;
    int32_t count = 0;
    float* yValues = nullptr;
    float* xValues = nullptr; // null: x(i) = i * step
    int32_t attribute = 0;
};
