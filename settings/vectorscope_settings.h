#pragma once
// CVectorscope_settings: the goniometer / vectorscope options of a view.
#include <cstdint>

#include "platform/framework/object.h"

class CArchive;

class CVectorscope_settings : public CObject {
    DECLARE_SERIAL(CVectorscope_settings)
public:
    CVectorscope_settings() = default;
    CVectorscope_settings(const CVectorscope_settings& o) : CObject() { copyFrom(o); }
    CVectorscope_settings& operator=(const CVectorscope_settings& o) {
        copyFrom(o);
        return *this;
    }
    void copyFrom(const CVectorscope_settings& o);

    // 32 bytes: doubles rotationAngle, decay; int32 historyDepth, rotation, style, active. A load that
    // fails leaves the record as it was.
    void Serialize(CArchive& ar) override;

    static constexpr int kRecordSize = 32;

    double rotationAngle = 0.0; // degrees, for free rotation
    double decay = 0.85;
    int32_t historyDepth = 0;
    int32_t rotation = 0; // 0 off, 1 +45 degrees, 2 -45 degrees, 3 free
    int32_t style = 0;    // 0 dots, 1 lines
    int32_t active = 0;
};
