#pragma once
// COverlay_settings: a curve the user captured from the display, with its look and the plot values of
// the moment; DynamicOverlay: how an overlay follows a live curve.
#include <cstdint>

#include "platform/base/cstring.h"
#include "platform/framework/object.h"
#include "plot/styles/line_style.h"
#include "settings/curve_data.h"

class CArchive;

class COverlay_settings : public CObject {
    DECLARE_SERIAL(COverlay_settings)
public:
    COverlay_settings() = default;
    COverlay_settings(const COverlay_settings&) = delete;
    COverlay_settings& operator=(const COverlay_settings&) = delete;

    // Curve (points included), view mode, plot values and line style; the copy is not visible.
    void copyFrom(const COverlay_settings& other);

    // Curve record, line style record, int32 visible, int32 viewMode, string name, doubles plotScale1..3.
    // A load that fails leaves the overlay as it was.
    void Serialize(CArchive& ar) override;

    int32_t visible = 0;
    CLineStyle lineStyle;
    CString name;
    int32_t viewMode = 0;
    Ccurve_data curve;
    double plotScale1 = 1.0;
    double plotScale2 = 10.0;
    double plotScale3 = 0.0;
    int32_t m_word = 0;
};

// One per overlay; 32-byte archive record: int32 channel, double frequency, double offsetDb, int32 word,
// int32 enabled, int32 word.
struct DynamicOverlay {
    int32_t channel = -1; // the curve followed, -1 none
    double frequency = 1000.0;
    double offsetDb = 0.0;
    int32_t m_word1 = 0;
    int32_t enabled = 0;
    int32_t m_word2 = 0;

    static constexpr int kRecordSize = 32;
    // A load that fails leaves the record as it was.
    void Serialize(CArchive& ar);
};
