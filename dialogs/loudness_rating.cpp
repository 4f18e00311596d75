/*
 * Derives the two ratings from pairs of band spectra and stores the spectra with the results. Both
 * directions share Rating, differing only in the pair, the weights and a scale on the denominator.
 * The ratings are not held as members, so they follow the present records at each call.
 */
#include "dialogs/loudness_rating.h"

#include <cmath>
#include <limits>

#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "platform/system/profile.h"

// The three tables are read with one index, so entry i of each weight table belongs to
// kBandCentre[i].
const double CLoudnessRating::kBandCentre[kBands] = {200,  250,  315,  400,  500,  630,  800,
                                                     1000, 1250, 1600, 2000, 2500, 3150, 4000};
const double CLoudnessRating::kSendWeight[kBands] = {76.9, 62.6, 62.0, 44.7, 53.1, 48.5, 47.6,
                                                     50.1, 59.1, 56.7, 72.2, 72.6, 89.2, 117.0};
const double CLoudnessRating::kReceiveWeight[kBands] = {85.0, 74.7, 79.0, 63.7, 73.5, 69.1, 68.0,
                                                        68.7, 75.1, 70.4, 81.4, 76.5, 93.3, 113.8};

namespace {

// A band value that can enter a rating: a lookup that found nothing returns a large negative marker.
bool Usable(double v) {
    return std::isfinite(v) && v >= 0.0;
}

// -(10/m) log10 of the sum over the bands of 10^((m/10)(20 log10(num/den) - W)); a band of 0 adds 0
// (or makes the sum infinite when it is the denominator).
double Rating(const CLevelResult& num, const CLevelResult& den, double denScale, const double* weight) {
    // With equal spectra and a scale of 1, the 1 kHz send term is 10^(-0.0175 * 50.1), about
    // 0.133. Doubling num in each band lowers the rating by 6.02 dB.
    const double m = CLoudnessRating::kExponent;
    double sum = 0.0;
    for (int i = 0; i < CLoudnessRating::kBands; ++i) {
        const double f = CLoudnessRating::kBandCentre[i];
        const double a = num.getBand3Leq(f);
        const double b = den.getBand3Leq(f);
        // One unusable band voids the whole rating; skipping it would shrink the sum and yield a
        // plausible but too high figure.
        if (!Usable(a) || !Usable(b))
            return std::numeric_limits<double>::quiet_NaN();
        const double sensitivity = 20.0 * std::log10(a) - 20.0 * std::log10(denScale * b);
        sum += std::pow(10.0, (m / 10.0) * (sensitivity - weight[i]));
    }
    return -(10.0 / m) * std::log10(sum);
}

} // namespace

double CLoudnessRating::computeSLR() const {
    return Rating(Vj, Pm, 1.0, kSendWeight);
}

double CLoudnessRating::computeRLR() const {
    // Halving the denominator raises each band's sensitivity by 6.02 dB and so lowers the rating
    // by as much.
    return Rating(Pe, Ej, 0.5, kReceiveWeight);
}

void CLoudnessRating::save(const CString& path, const CString& section) const {
    ProfileWriteBatch batch; // one file write for the whole object
    CIniWriter ini(path);
    const char* s = section;
    ini.WriteDouble(s, "SLR", computeSLR());
    ini.WriteDouble(s, "Reference voltage", referenceVoltage);
    Vj.save(path, MakeIniKey(section, "Vj"));
    Pm.save(path, MakeIniKey(section, "Pm"));
    ini.WriteDouble(s, "RLR", computeRLR());
    Ej.save(path, MakeIniKey(section, "Ej"));
    Pe.save(path, MakeIniKey(section, "Pe"));
}

void CLoudnessRating::load(const CString& path, const CString& section) {
    CIniReader ini(path);
    referenceVoltage = ini.ReadDoubleOrDefault(section, "Reference voltage", referenceVoltage);
    Vj.load(path, MakeIniKey(section, "Vj"));
    Pm.load(path, MakeIniKey(section, "Pm"));
    Ej.load(path, MakeIniKey(section, "Ej"));
    Pe.load(path, MakeIniKey(section, "Pe"));
}

// NaN from an unusable band and the infinities from zero bands both end as "--"; 8.126 becomes
// "8.13dB".
CString CLoudnessRating::FormatRating(const char* prefix, double rating) {
    CString text;
    if (std::isfinite(rating) && rating >= -200.0 && rating <= 200.0)
        text.Format("%s=%.2fdB", prefix, rating);
    else
        text.Format("%s=--", prefix);
    return text;
}
