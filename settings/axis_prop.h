#pragma once
// CAxisProp: the axis ranges of one display mode, as the user last chose them.
#include <cstdint>

#include "platform/base/cstring.h"
#include "platform/framework/object.h"

class CArchive;

class CAxisProp : public CObject {
    DECLARE_SERIAL(CAxisProp)
public:
    CAxisProp() = default;
    CAxisProp(const CAxisProp& other) : CObject() { copyFrom(other); }
    CAxisProp& operator=(const CAxisProp& other) {
        copyFrom(other);
        return *this;
    }

    void copyFrom(const CAxisProp& other);
    // Every member equal (texts as strings, doubles exactly).
    bool equals(const CAxisProp& other) const;

    // 40 bytes: int32 logX, int32 dbY, doubles yMin, yMax, xMin, xMax. Loading sets scale to 1.0; a load
    // that fails leaves the record as it was.
    void Serialize(CArchive& ar) override;

    static constexpr int kRecordSize = 40;

    int32_t logX = 0;
    int32_t dbY = 0;
    double yMin = 0.0;
    double yMax = 0.0;
    double xMin = 0.0;
    double xMax = -1.0;
    CString labels[4]; // axis label texts with units
    int32_t m_word = 0;
    double m_values[2] = {0.0, 0.0};
    double scale = 1.0;
    double m_value = 1.0;
    int32_t m_words[2] = {0, 0};
};
