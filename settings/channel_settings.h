#pragma once
// Cchannel_settings: one curve of a measurement window — whether it is shown, which input channel it
// takes, its calibration and pre-scale, its curve-math set-up and how it is drawn.
#include <cstdint>

#include "platform/base/cstring.h"
#include "platform/framework/object.h"
#include "plot/styles/line_style.h"

class CArchive;

// The curve-math set-up of a channel: result curve := operation (first curve, second curve or constant).
struct CDspOperation {
    int32_t firstCurve = 0;
    int32_t secondCurve = 0;
    int32_t resultCurve = 0;
    int32_t operation = 0;
    int32_t flag = 1;
    int32_t option = 0;
    double constant = 0.0;

    // The set-up of channel c: the channel onto itself, no operation.
    void setup(int c);
};

class Cchannel_settings : public CObject {
    DECLARE_SERIAL(Cchannel_settings)
public:
    Cchannel_settings();
    Cchannel_settings(const Cchannel_settings&) = delete;
    Cchannel_settings& operator=(const Cchannel_settings&) = delete;

    // Line style, int32 active, int32 input channel, double scale; a load that fails leaves the record as
    // it was.
    void Serialize(CArchive& ar) override;
    void copyFrom(const Cchannel_settings& other);

    void writeIni(const CString& path, const CString& section) const;
    // Every key with the current value as its default.
    void readIni(const CString& path, const CString& section);
    void writeScaleIni(const CString& path, const CString& section) const;

    static constexpr int kReservedWords = 254;

    double scaleDb = 0.0;
    int32_t inputChannel = 0;
    int32_t active = 0;
    double preScale = 1.0;
    int32_t calibrated = 0;
    CDspOperation dspOperation;
    int32_t reserved[kReservedWords] = {}; // kept with the curve-math set-up, never stored
    CLineStyle lineStyle;
};
