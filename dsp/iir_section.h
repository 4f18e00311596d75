#pragma once
// Direct-form recursive section: any numerator and denominator length, blocks of floats in place.
#include <vector>

#include "dsp/section_kernel.h"

class CIIRSection {
public:
    CIIRSection() = default;
    CIIRSection(const CIIRSection&) = delete;
    CIIRSection& operator=(const CIIRSection&) = delete;
    virtual ~CIIRSection();

    // nb numerator values b0..b(nb-1), na denominator values a0..a(na-1); a0 is taken as 1.
    // Copy mode 0 keeps the caller's pointers (they must outlive the use), copy mode 1 copies.
    void setCoefficients(int nb, int na, const double* numerator, const double* denominator);
    void process(float* samples, int count);
    void clearState();
    void release();

    int nb() const { return m_nb; }
    int na() const { return m_na; }
    const double* numerator() const { return m_b; }
    const double* denominator() const { return m_a; }
    // Own copies (copy mode 1 only; null otherwise), for owners that edit the loaded values.
    double* ownNumerator() { return m_copyMode == 1 && m_ownNb > 0 ? m_ownB.data() : nullptr; }
    double* ownDenominator() { return m_copyMode == 1 && m_ownNa > 0 ? m_ownA.data() : nullptr; }
    bool hasCoefficients() const { return m_b != nullptr && m_nb > 0; }
    // The coefficients in the form of the section kernel; false above second order or without
    // coefficients.
    bool secondOrderCoefficients(section_kernel::Coefficients& c) const;
    // Past inputs (nb + 1 values) and outputs (na + 1 values), newest first.
    double* inputHistory() { return m_x.data(); }
    double* outputHistory() { return m_y.data(); }
    const double* inputHistory() const { return m_x.data(); }
    const double* outputHistory() const { return m_y.data(); }

    int m_enable = 0;   // owners keep their enable flag here
    int m_inverse = 0;  // owners keep an inverse-response request here
    int m_copyMode = 0; // 0: caller's arrays, 1: own copies

private:
    int m_ownNa = 0;
    int m_ownNb = 0;
    int m_na = 0;
    int m_nb = 0;
    std::vector<double> m_x; // past inputs, newest first
    std::vector<double> m_y; // past outputs, newest first
    const double* m_b = nullptr;
    const double* m_a = nullptr;
    std::vector<double> m_ownB;
    std::vector<double> m_ownA;
};
