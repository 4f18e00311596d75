#pragma once
// CParamView_settings: one parameter window of a view (one measured value as text and bar, with
// threshold colours), and the "paramView.cfg" form of all parameter windows of a view.
#include <cstdint>

#include "platform/base/cstring.h"
#include "platform/framework/object.h"
#include "settings/window_settings.h"

class CArchive;

class CParamView_settings : public CObject {
    DECLARE_SERIAL(CParamView_settings)
public:
    CParamView_settings() = default;
    CParamView_settings(const CParamView_settings& o) : CObject() { copyFrom(o); }
    CParamView_settings& operator=(const CParamView_settings& o) {
        copyFrom(o);
        return *this;
    }
    void copyFrom(const CParamView_settings& o);

    // The window record, then the values; the state word carries `state` in bit 0 and the inverse of
    // `statisticEnable` in bit 1. The label is not part of it. A load that fails leaves the record as it was.
    void Serialize(CArchive& ar) override;
    void writeIni(const CString& path, const CString& section) const;
    void readIni(const CString& path, const CString& section);

    int32_t type = 0;
    int32_t channel = 0;
    int32_t state = 0;
    int32_t barEnable = 0;
    int32_t barOrientation = 0;
    double barMin = 0.0;
    double barMax = 100.0;
    double barThreshold = 50.0;
    uint32_t colorBackground = 0;
    uint32_t colorBackgroundThreshold = 0;
    uint32_t colorText = 0;
    uint32_t colorBar = 0;
    uint32_t colorBarThreshold = 0;
    int32_t textEnable = 1;
    int32_t textOrientation = 0;
    int32_t fontSize = -20;
    CWindow_settings window;
    CString label;
    int32_t statisticEnable = 1;
};

constexpr int kMaxParamViews = 16;

// Section "View #<viewKey>" with "Number of ParamViews", then "View #<viewKey>.ParamView #<i>" per record.
void WriteParamViewsIni(const CString& path, int viewKey, const CParamView_settings* records, int count);
// Reads at most kMaxParamViews records (fewer when the file names fewer); returns how many were read.
int ReadParamViewsIni(const CString& path, int viewKey, CParamView_settings* records);
