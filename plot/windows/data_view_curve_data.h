#pragma once
// CDataViewCurveData: the points of one curve of the "Data" viewer: y values with their x values, or
// with a constant spacing (point i at i x spacing) when there are none. The arrays belong to the caller
// unless the record allocated them itself.
#include <vector>

class CDataViewCurveData {
public:
    CDataViewCurveData() = default;
    CDataViewCurveData(const CDataViewCurveData&) = delete;
    CDataViewCurveData& operator=(const CDataViewCurveData&) = delete;

    // Points the record at the caller's arrays (neither copied nor owned); a negative count counts as 0.
    void Attach(int count, float* x, float* y);
    // Two arrays of count values (zeroed) that the record owns from now on.
    void Allocate(int count);
    // The x of point i: its x value, or i x spacing.
    double GetX(int i) const;
    // First and last x, minimum and maximum y; all 0 without points.
    void ComputeRange();

    int m_count = 0;
    float* m_x = nullptr;
    float* m_y = nullptr;
    double m_spacing = 1.0;
    int m_capacity = 0; // of the owned arrays; 0: the arrays are the caller's
    double m_firstX = 0.0;
    double m_lastX = 0.0;
    double m_minY = 0.0;
    double m_maxY = 0.0;

private:
    std::vector<float> m_ownedX;
    std::vector<float> m_ownedY;
};
